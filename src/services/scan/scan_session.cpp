/*
 * Leads one scan from photos, a barcode or typed text to a release that can be saved or wished
 * for. `apply` replaces the whole state and then signals, so listeners read a finished state.
 * `identify` builds the evidence and starts a detached search, which applies partial results as
 * they come; choosing a candidate loads its release, and after that its market price. Photos,
 * searches, selections and prices remember a counter's value from their start and compare it
 * before writing, so overtaken work drops its result. The `QPointer` copies cover a session
 * destroyed during a wait.
 */
#include "services/scan/scan_session.h"

#include "core/detached_task.h"
#include "core/failure_log.h"
#include "core/log_categories.h"
#include "core/normalize.h"
#include "data/repositories/collection_repository.h"
#include "data/repositories/wishlist_repository.h"
#include "l10n/l10n_lookup.h"
#include "services/catalog/catalog_service.h"
#include "services/metadata/metadata_exception.h"
#include "services/scan/identification_service.h"
#include "services/scan/result_in_collection.h"
#include "services/scan/scan_failure.h"
#include "services/scan/state_change.h"

#include <QPointer>
#include <QtDebug>

namespace quorvale {

// Starts from a full copy, so fields that a change cannot name, such as `storeMode`, carry over.
ScanSessionState ScanSessionState::copyWith(const ScanSessionChange &c) const
{
    using state_change::take;
    ScanSessionState next = *this;
    take(next.media, c.media);
    take(next.front, c.front);
    take(next.back, c.back);
    take(next.barcode, c.barcode);
    take(next.textQuery, c.textQuery);
    take(next.busy, c.busy);
    take(next.searching, c.searching);
    // Step and kind are assigned outright: a change that leaves them out replaces them with its
    // own defaults. Whoever wants the progress text to stay must name it again.
    next.step = c.step;
    next.stepKind = c.stepKind;
    take(next.evidence, c.evidence);
    take(next.identification, c.identification);
    take(next.localMatches, c.localMatches);
    take(next.ownership, c.ownership);
    // An absent value means "leave as it is", so emptying one of these fields takes its own flag.
    take(next.selected, c.selected, c.clearSelected);
    take(next.release, c.release, c.clearRelease);
    take(next.error, c.error, c.clearError);
    take(next.marketPrice, c.marketPrice, c.clearMarketPrice);
    take(next.marketLoading, c.marketLoading);
    return next;
}

QList<StoredImage> ScanSessionState::photos() const
{
    QList<StoredImage> list;
    if (front)
        list.append(front->image);
    // The back is marked as back whatever kind its stored record carries.
    if (back)
        list.append(back->image.withKind(ImageKind::back));
    return list;
}

std::optional<LocalMatch> ScanSessionState::duplicate() const
{
    // The first match in list order that reaches the limit is taken: 0.75 counts, 0.74 does not.
    for (const LocalMatch &match : localMatches)
        if (match.score() >= 0.75)
            return match;
    return std::nullopt;
}

ScanSession::ScanSession(ScanServices services, MediaType preferredMedia, QObject *parent)
    : QObject(parent), _services(std::move(services))
{
    // Set without a signal, since nothing can be connected to the session while it is being built.
    _state.media = preferredMedia;
}

QString ScanSession::searchStep()
{
    return currentL10n().scanStepSearching();
}

void ScanSession::apply(const ScanSessionChange &change)
{
    _state = _state.copyWith(change);
    emit stateChanged();
}

// Makes running work stale without stopping it: it goes on to its next check and finds its number
// outdated. Photos share the search counter, so a new search also drops photos still being
// processed.
void ScanSession::raiseAll()
{
    ++_searchGeneration;
    ++_marketGeneration;
    ++_selectionGeneration;
}

void ScanSession::reset(std::optional<bool> storeMode)
{
    // Raised before the state is replaced, so nothing from the old scan can be written into the
    // new one. Only the medium and the store mode survive.
    raiseAll();
    ScanSessionState start;
    start.media = _state.media;
    start.storeMode = storeMode.value_or(_state.storeMode);
    _state = start;
    emit stateChanged();
}

void ScanSession::setMedia(MediaType media)
{
    apply({.media = media});
    if (_services.savePreferredMedia)
        runDetached(_services.savePreferredMedia(enumName(media)), "saving the preferred medium");
}

// Unlike `setMedia` this does not save the medium, and it gives no signal when nothing changes.
void ScanSession::takePreferredMedia(MediaType media)
{
    if (_state.media != media)
        apply({.media = media});
}

void ScanSession::setTextQuery(const QString &text)
{
    // Blanks alone are stored as empty text, which `evidence` passes over.
    apply({.textQuery = text.trimmed(), .clearError = true});
}

void ScanSession::setBarcode(const QString &text)
{
    // A code that cannot be normalised only sets the error; the barcode entered before stays.
    if (const std::optional<QString> code = normalizeBarcode(text))
        apply({.barcode = *code, .clearError = true});
    else
        apply({.error = currentL10n().scanInvalidBarcode(text)});
}

// Photos dropped while earlier ones are processed wait their turn, so none is lost; the session
// stays busy until the last call ends.
QCoro::Task<bool> ScanSession::addPhotos(QStringList paths, bool cropped)
{
    if (paths.isEmpty())
        co_return true;
    QPointer<ScanSession> self(this);
    // Taken when the photos are handed in, not when their turn comes, so a cancel also drops
    // photos still waiting.
    const quint64 generation = _searchGeneration;
    ++_photoCalls;
    apply({.busy = true, .step = currentL10n().scanStepAnalyzing(), .stepKind = ScanStep::analyzing, .clearError = true});
    // The queue's step returns nothing, so its answer travels through this shared flag, which
    // stays false if the session is gone when the turn comes.
    auto outcome = std::make_shared<bool>(false);
    SerialQueue::Step step = [self, paths, cropped, generation, outcome]() -> QCoro::Task<void> {
        if (!self)
            co_return;
        auto processing = self->processPhotos(paths, cropped, generation);
        *outcome = co_await std::move(processing);
    };
    auto queued = _photoQueue->run(step);
    co_await std::move(queued);
    if (!self)
        co_return false;
    // With two calls under way the first brings the count from 2 to 1 and the session stays busy;
    // the second reaches 0 and ends it. After a false outcome `busy` is left to whatever made the
    // call stale.
    if (--_photoCalls == 0 && *outcome)
        apply({.busy = false});
    co_return *outcome;
}

// False means that the session is gone or has moved on. A photo that fails shows its error and
// still gives true, so that `addPhotos` can end the busy state.
QCoro::Task<bool> ScanSession::processPhotos(QStringList paths, bool cropped, quint64 generation)
{
    QPointer<ScanSession> self(this);
    const auto current = [self, generation] { return self && self->searchCurrent(generation); };
    if (!current())
        co_return false;
    apply({.busy = true, .step = currentL10n().scanStepAnalyzing(), .stepKind = ScanStep::analyzing});
    try {
        for (const QString &path : paths) {
            // The first photo fills the front if that is free, the next one the back. Of three
            // paths given to an empty session the third is not processed; with a front present,
            // the first path becomes the back.
            const ImageKind kind = _state.front ? ImageKind::back : ImageKind::front;
            auto processing = _services.pipeline()->processPhoto(path, cropped, kind);
            ProcessedPhoto photo = co_await std::move(processing);
            if (!current())
                co_return false;
            if (kind == ImageKind::front) {
                apply({.front = std::move(photo), .busy = true});
            } else {
                apply({.back = std::move(photo), .busy = true});
                break;
            }
        }
    } catch (const std::exception &) {
        if (!current())
            co_return false;
        apply({.busy = true, .error = currentL10n().scanImageFailed(scanFailureText(std::current_exception()))});
    }
    co_return true;
}

ScanEvidence ScanSession::evidence() const
{
    ScanEvidence built = ScanPipeline::evidenceFrom(_state.front, _state.back, _state.barcode, _state.media);
    if (_state.textQuery && !_state.textQuery->isEmpty()) {
        QList<OcrLine> lines{typedLine(*_state.textQuery)};
        if (_state.front)
            lines += _state.front->ocrLines;
        // Only the text part is replaced; barcode, features and paths stay. Since the typed line
        // is analysed like the cover's lettering, a code typed there can serve as barcode when no
        // other was found.
        built = built.copyWith(analyzeOcr(lines, _state.back ? _state.back->ocrLines : QList<OcrLine>()));
    }
    return built;
}

// The answer tells whether this search is still the current one, not whether anything was found:
// empty evidence and a failed search set an error and can still give true.
QCoro::Task<bool> ScanSession::identify()
{
    QPointer<ScanSession> self(this);
    const quint64 generation = ++_searchGeneration;
    apply({.busy = true, .searching = false, .step = searchStep(), .stepKind = ScanStep::searching, .clearSelected = true, .clearRelease = true,
           .clearError = true});
    const ScanEvidence scan = evidence();
    if (scan.isEmpty()) {
        apply({.busy = false, .evidence = scan, .error = currentL10n().scanNothingRecognizedError()});
        co_return true;
    }
    // Copies of the stream share one state, so what `search` adds to its copy arrives here. The
    // wait ends with the first applied result or when the search closes the stream without one;
    // later results keep coming after `identify` has returned.
    ResultStream<bool> firstApplied;
    runDetached(search(scan, generation, firstApplied), "the scan's search");
    auto waiting = firstApplied.next();
    co_await std::move(waiting);
    co_return self && self->searchCurrent(generation);
}

// Runs detached: whatever fails is shown as the recognition error, never thrown further.
QCoro::Task<void> ScanSession::search(ScanEvidence scan, quint64 generation, ResultStream<bool> firstApplied)
{
    QPointer<ScanSession> self(this);
    const auto current = [self, generation] { return self && self->searchCurrent(generation); };
    // Held locally, because the session may be destroyed or its services replaced during the waits
    // below.
    const std::shared_ptr<CollectionMatcher> matcher = _services.matcher();
    const std::shared_ptr<CollectionRepository> collection = _services.collection();
    const std::shared_ptr<IdentificationService> identification = _services.identification();
    std::exception_ptr failure;
    try {
        // Matched on the evidence alone first, so owned records can show before any provider has
        // answered.
        auto matching = matcher->findMatches(scan);
        const QList<LocalMatch> local = co_await std::move(matching);
        if (current())
            apply({.busy = true, .step = searchStep(), .stepKind = ScanStep::searching, .evidence = scan, .localMatches = local});
        IdentificationStream stream = identification->identifyProgressively(scan);
        while (true) {
            auto next = stream.next();
            std::optional<IdentificationResult> result = co_await std::move(next);
            if (!result)
                break;
            // Checked after each of the two waits in this round, as the session can move on during
            // either.
            if (!current()) {
                stream.cancel();
                break;
            }
            auto looking = lookUpInCollection(*result, scan, collection, matcher);
            const ResultInCollection found = co_await std::move(looking);
            if (!current()) {
                stream.cancel();
                break;
            }
            apply({.busy = false, .searching = !result->complete, .identification = *result,
                   .localMatches = found.matches, .ownership = found.ownership});
            // Only the first round wakes `identify`; afterwards the stream is closed and further
            // calls do nothing.
            firstApplied.add(true);
            firstApplied.close();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && current()) {
        // Ordinary failures are only shown; a fault of the program is logged as well.
        if (!isReportedFailure(failure))
            logCaught(lcScan, QStringLiteral("The scan's search"), failure);
        apply({.busy = false, .searching = false, .error = currentL10n().scanRecognitionFailed(scanFailureText(failure))});
    }
    // The stream may end without a complete result, which would leave `searching` set.
    if (current() && self->_state.searching)
        apply({.searching = false});
    // Reached on every path, even with the session gone; without it `identify` would wait for ever
    // when no result was applied.
    firstApplied.close();
}

void ScanSession::cancel()
{
    // Overtaken work no longer touches `busy`, so it has to be cleared here. Photos, barcode and
    // results found so far stay.
    raiseAll();
    apply({.busy = false, .searching = false, .clearSelected = true, .clearRelease = true});
}

QCoro::Task<void> ScanSession::selectCandidate(IdentifiedCandidate candidate)
{
    QPointer<ScanSession> self(this);
    const quint64 selection = ++_selectionGeneration;
    // A price still on its way belongs to the release chosen before and must not appear beside the
    // new one.
    ++_marketGeneration;
    const auto current = [self, selection] { return self && self->_selectionGeneration == selection; };
    apply({.busy = true, .step = currentL10n().scanStepLoadingDetails(), .stepKind = ScanStep::loadingDetails, .selected = candidate, .marketLoading = false,
           .clearRelease = true, .clearError = true, .clearMarketPrice = true});
    const std::shared_ptr<CatalogService> catalog = _services.catalog();
    MetadataRelease release;
    try {
        auto loading = catalog->loadRelease(candidate.candidate);
        release = co_await std::move(loading);
    } catch (const MetadataException &e) {
        // The candidate stays selected, but without a release.
        if (current())
            apply({.busy = false, .error = e.message()});
        co_return;
    }
    if (!current())
        co_return;
    const MediaType media = _state.media;
    // The user's medium overrides the release's only when the catalogue hit named none. The format
    // changes along with it, so that the two agree.
    if (release.mediaType != media && !candidate.candidate.mediaType)
        release = release.copyWith(releaseFormatsForMedia(media).first(), media);
    apply({.busy = false, .release = release});
    // The price comes later; its failures only leave the price empty.
    runDetached(loadMarketPrice(), "the market price");
}

QCoro::Task<void> ScanSession::loadMarketPrice()
{
    if (!_state.release)
        co_return;
    const std::shared_ptr<CatalogService> catalog = _services.catalog();
    if (!catalog || !catalog->marketSource())
        co_return;
    QPointer<ScanSession> self(this);
    const quint64 market = ++_marketGeneration;
    apply({.marketLoading = true, .clearMarketPrice = true});
    const auto current = [self, market] { return self && self->_marketGeneration == market; };
    std::optional<MarketPrice> price;
    try {
        // Asks for the release as it is now; the counter above tells later whether the answer is
        // still wanted.
        auto asking = catalog->marketPriceFor(*_state.release);
        price = co_await std::move(asking);
    } catch (const MetadataException &) {
        price.reset();
    } catch (...) {
        // Other failures are passed on, but the loading mark is taken away first.
        if (current())
            apply({.marketLoading = false});
        throw;
    }
    if (current())
        apply({.marketPrice = price, .marketLoading = false, .clearMarketPrice = !price});
}

const ScanSessionState &ScanSession::updateRelease(MetadataRelease release)
{
    // The caller gets a reference to the session's own state, which shows later changes too.
    apply({.release = std::move(release)});
    return _state;
}

QCoro::Task<std::optional<QString>> ScanSession::save(CopyDraft copy, std::optional<QString> existingEditionId)
{
    if (!_state.release)
        co_return std::nullopt;
    QPointer<ScanSession> self(this);
    apply({.busy = true, .step = currentL10n().scanStepSaving(), .stepKind = ScanStep::saving, .clearError = true});
    const std::shared_ptr<CatalogService> catalog = _services.catalog();
    try {
        // Saves the price that has arrived by now; one still loading is not waited for.
        auto adding = catalog->addToCollection(*_state.release, _state.photos(), copy, existingEditionId, _state.marketPrice);
        const AddedCopy added = co_await std::move(adding);
        if (self)
            apply({.busy = false});
        // The edition's id is returned even if the session is gone, because the copy has been
        // added.
        co_return std::optional<QString>(added.editionId);
    } catch (const std::exception &) {
        if (self)
            apply({.busy = false, .error = currentL10n().scanSaveFailed(scanFailureText(std::current_exception()))});
    }
    co_return std::nullopt;
}

QCoro::Task<void> ScanSession::addToWishlist()
{
    if (!_state.release)
        co_return;
    const std::shared_ptr<WishlistRepository> wishlist = _services.wishlist();
    // Without a front photo the wish is added without a picture. Failures go to the caller and
    // leave the state untouched.
    auto adding = wishlist->addFromMetadata(*_state.release, _state.front ? std::optional(_state.front->image.hash)
                                                                           : std::nullopt);
    co_await std::move(adding);
}

MetadataRelease ScanSession::manualPrefill() const
{
    // The evidence of the last search goes first; only without one do the photos and inputs of the
    // moment count.
    const ScanEvidence scan = _state.evidence.value_or(evidence());
    const OcrAnalysis &analysis = scan.ocr;
    QStringList lines = analysis.titleLines;
    // The typed query stands in only when no title line was recognised.
    if (lines.isEmpty() && _state.textQuery && !_state.textQuery->isEmpty())
        lines = {*_state.textQuery};
    QStringList artists;
    if (_state.identification)
        for (const IdentifiedCandidate &c : _state.identification->candidates)
            artists.append(c.candidate.artist);
    const auto [artist, title] = guessArtistTitle(lines, artists);

    MetadataRelease release;
    release.source = MetadataSource::manual;
    release.title = title;
    // An empty guess adds no credit, so the form does not start with a nameless artist.
    if (!artist.isEmpty())
        release.artists = {ArtistCredit{.name = artist}};
    release.label = analysis.label;
    if (!analysis.catalogNumbers.isEmpty())
        release.catalogNumber = analysis.catalogNumbers.first();
    // The stored evidence can be older than a barcode entered since, so the state's own code is
    // the last resort.
    release.barcode = scan.effectiveBarcode() ? scan.effectiveBarcode() : _state.barcode;
    release.mediaType = _state.media;
    release.format = releaseFormatsForMedia(_state.media).first();
    release.discCount = 1;
    return release;
}

} // namespace quorvale
