/*
 * Drives the scanning of many items in a row: it takes photos, a barcode or typed text, shows
 * candidates as they arrive, stores the chosen one and moves on. The three inputs need the ready
 * phase and hand usable input to identify(), which leads to the choose phase, where confirm() and
 * skip() apply. After construction the state changes through apply() or replace(), which emit
 * stateChanged(). Work spanning a co_await checks a QPointer in case the controller is gone;
 * identify() also compares a generation number, raised by a newer run, confirm() or skip().
 */
#include "services/scan/batch_scan_controller.h"

#include "core/detached_task.h"
#include "core/failure_log.h"
#include "core/log_categories.h"
#include "core/normalize.h"
#include "data/repositories/collection_repository.h"
#include "l10n/l10n_lookup.h"
#include "services/catalog/catalog_service.h"
#include "services/metadata/metadata_exception.h"
#include "services/scan/candidate_filter.h"
#include "services/scan/identification_service.h"
#include "services/scan/result_in_collection.h"
#include "services/scan/scan_failure.h"
#include "services/scan/state_change.h"

#include <QPointer>
#include <QtDebug>

#include <algorithm>

namespace quorvale {

namespace {

// Takes the first match scoring at least 0.75 in the order given, not the best one: scores of 0.6,
// 0.8 and 0.95 yield the edition with 0.8.
std::optional<QString> duplicateOf(const QList<LocalMatch> &matches)
{
    for (const LocalMatch &match : matches)
        if (match.score() >= 0.75)
            return match.editionId;
    return std::nullopt;
}

} // namespace

BatchScanState BatchScanState::copyWith(const BatchScanChange &c) const
{
    using state_change::take;
    BatchScanState next = *this;
    take(next.media, c.media);
    take(next.phase, c.phase);
    // Assigned without take(), so a change that names no step replaces the old text with the
    // change's default. Callers that want to keep the step have to pass it again.
    next.step = c.step;
    take(next.input, c.input);
    // clearPhoto covers both photos, front and back.
    take(next.photo, c.photo, c.clearPhoto);
    take(next.backPhoto, c.backPhoto, c.clearPhoto);
    take(next.candidates, c.candidates);
    take(next.selected, c.selected);
    take(next.manualSelection, c.manualSelection);
    take(next.searching, c.searching);
    take(next.filter, c.filter);
    take(next.duplicateEditionId, c.duplicateEditionId, c.clearDuplicate);
    take(next.ownership, c.ownership);
    take(next.identificationErrors, c.identificationErrors);
    take(next.error, c.error, c.clearError);
    take(next.entries, c.entries);
    return next;
}

// Starts the next item from a fresh state and carries over just what belongs to the session:
// medium, entries and the skip count. Photos, candidates, filter and errors of the old item are
// dropped.
BatchScanState BatchScanState::nextItem() const
{
    BatchScanState next;
    next.media = media;
    next.entries = entries;
    next.skipped = skipped;
    return next;
}

// Returns indices into candidates, not positions in the filtered list; _state.selected is the same
// kind of index.
QList<int> BatchScanState::visible() const
{
    // The lambda's explicit reference return type matters: without it a copy would be returned,
    // and the reference handed out by the std::function would dangle.
    const std::function<const MetadataCandidate &(const IdentifiedCandidate &)> candidateOf =
        [](const IdentifiedCandidate &c) -> const MetadataCandidate & { return c.candidate; };
    return filterCandidates(candidates, filter, candidateOf);
}

std::optional<IdentifiedCandidate> BatchScanState::selectedCandidate() const
{
    // Also covers an empty list, where selected is 0 but points at nothing.
    if (selected < 0 || selected >= int(candidates.size()))
        return std::nullopt;
    return candidates.at(selected);
}

// Tells a duplicate added earlier in this session from one that is known but not among the
// entries.
bool BatchScanState::duplicateInSession() const
{
    return duplicateEditionId && std::any_of(entries.begin(), entries.end(),
                                             [&](const BatchEntry &e) { return e.editionId == *duplicateEditionId; });
}

BatchScanController::BatchScanController(ScanServices services, MediaType preferredMedia, QObject *parent)
    : QObject(parent), _services(std::move(services))
{
    _state.media = preferredMedia;
}

// The state is replaced before the signal goes out, so directly connected slots read the new one.
void BatchScanController::apply(const BatchScanChange &change)
{
    _state = _state.copyWith(change);
    emit stateChanged();
}

void BatchScanController::replace(BatchScanState state)
{
    _state = std::move(state);
    emit stateChanged();
}

// The user's own choice: it is applied in any phase and saved in the background when a save
// function is set.
void BatchScanController::setMedia(MediaType media)
{
    apply({.media = media});
    if (_services.savePreferredMedia)
        runDetached(_services.savePreferredMedia(enumName(media)), "saving the preferred medium");
}

// Takes over a medium without saving it, and does nothing once an item is under way, so the medium
// does not change in the middle of an item.
void BatchScanController::takePreferredMedia(MediaType media)
{
    if (_state.phase == BatchPhase::ready && _state.media != media)
        apply({.media = media});
}

// Uses the first path as the front and the second as the back; further paths are ignored. A photo
// that cannot be processed returns to the ready phase with an error and without photos.
QCoro::Task<void> BatchScanController::scanPhotos(QStringList paths, bool cropped)
{
    if (_state.phase != BatchPhase::ready || paths.isEmpty())
        co_return;
    // The controller may be destroyed during a co_await, so members are touched again only after
    // self has been checked.
    QPointer<BatchScanController> self(this);
    // Read before the first co_await, so the evidence uses the medium that was set when the scan
    // began.
    const MediaType media = _state.media;
    // Leaving the ready phase before the first co_await turns away a second scan started
    // meanwhile.
    apply({.phase = BatchPhase::working, .step = currentL10n().scanStepAnalyzing(), .clearError = true});
    // The local shared_ptr keeps the pipeline alive while the coroutine is suspended, even if the
    // controller goes away.
    const std::shared_ptr<ScanPipeline> pipeline = _services.pipeline();
    std::optional<ProcessedPhoto> front;
    std::optional<ProcessedPhoto> back;
    try {
        auto processing = pipeline->processPhoto(paths.at(0), cropped, ImageKind::front);
        front = co_await std::move(processing);
        if (paths.size() >= 2) {
            auto processingBack = pipeline->processPhoto(paths.at(1), cropped, ImageKind::back);
            back = co_await std::move(processingBack);
        }
    } catch (const std::exception &) {
        if (self)
            apply({.phase = BatchPhase::ready,
                   .error = currentL10n().scanImageFailed(scanFailureText(std::current_exception())),
                   .clearPhoto = true});
        co_return;
    }
    if (!self)
        co_return;
    // Stored before identify(), which is told to keep the photos; confirm() later saves them with
    // the copy.
    apply({.photo = front, .backPhoto = back});
    auto identifying = identify(ScanPipeline::evidenceFrom(front, back, std::nullopt, media),
                                currentL10n().batchInputPhoto(), true);
    co_await std::move(identifying);
}

QCoro::Task<void> BatchScanController::scanBarcode(QString code)
{
    if (_state.phase != BatchPhase::ready)
        co_return;
    const std::optional<QString> normalized = normalizeBarcode(code);
    // An invalid code leaves the phase at ready, so another one can be scanned at once.
    if (!normalized) {
        apply({.error = currentL10n().scanInvalidBarcode(code)});
        co_return;
    }
    auto identifying = identify(ScanPipeline::evidenceFrom(std::nullopt, std::nullopt, normalized, _state.media),
                                barcodeInputPrefix + *normalized);
    co_await std::move(identifying);
}

QCoro::Task<void> BatchScanController::searchText(QString text)
{
    const QString trimmed = text.trimmed();
    if (_state.phase != BatchPhase::ready || trimmed.isEmpty())
        co_return;
    // Typed text goes through the same analysis as recognised text, as a single line.
    const ScanEvidence evidence = ScanPipeline::evidenceFrom(std::nullopt, std::nullopt, std::nullopt, _state.media)
                                      .copyWith(analyzeOcr({typedLine(trimmed)}));
    auto identifying = identify(evidence, currentL10n().batchInputSearch(trimmed));
    co_await std::move(identifying);
}

// Whatever fails while an item is identified is shown as the recognition error; faults that are
// no exceptions are printed as well and go no further.
QCoro::Task<void> BatchScanController::identify(ScanEvidence evidence, QString input, bool keepPhoto)
{
    QPointer<BatchScanController> self(this);
    // Makes this run the current one. An older run notices at its next live() check and leaves the
    // state alone.
    const quint64 generation = ++_generation;
    // True while the controller exists and no newer generation has begun. It is asked again after
    // each co_await in this coroutine, before the state is touched.
    const auto live = [self, generation] { return self && self->current(generation); };
    apply({.phase = BatchPhase::working, .step = currentL10n().scanStepSearching(), .input = input,
           .candidates = QList<IdentifiedCandidate>(), .selected = 0, .manualSelection = false, .searching = false,
           .filter = QString(), .ownership = QHash<QString, Ownership>(), .identificationErrors = QStringList(),
           .clearPhoto = !keepPhoto, .clearError = true, .clearDuplicate = true});
    // Goes to the choose phase without candidates: confirm() has nothing to store there, but
    // skip() can move on to the next item.
    if (evidence.isEmpty()) {
        apply({.phase = BatchPhase::choose, .error = currentL10n().batchNothingRecognized()});
        co_return;
    }
    const std::shared_ptr<CollectionMatcher> matcher = _services.matcher();
    const std::shared_ptr<CollectionRepository> collection = _services.collection();
    const std::shared_ptr<IdentificationService> identification = _services.identification();
    std::exception_ptr failure;
    try {
        auto matching = matcher->findMatches(evidence);
        const QList<LocalMatch> local = co_await std::move(matching);
        if (!live())
            co_return;
        // Shows a duplicate found locally before any candidate has arrived. The step is passed
        // again because copyWith() would otherwise reset it.
        if (const std::optional<QString> duplicate = duplicateOf(local))
            apply({.phase = BatchPhase::working, .step = _state.step, .duplicateEditionId = duplicate});
        IdentificationStream stream = identification->identifyProgressively(evidence);
        while (true) {
            auto next = stream.next();
            const std::optional<IdentificationResult> result = co_await std::move(next);
            if (!result)
                break;
            // Cancelling ends the search for an item that the user has already left.
            if (!live()) {
                stream.cancel();
                break;
            }
            auto looking = lookUpInCollection(*result, evidence, collection, matcher);
            const ResultInCollection found = co_await std::move(looking);
            const std::optional<QString> duplicate = found.matches ? duplicateOf(*found.matches) : std::nullopt;
            // The lookup has suspended again, so the check made before it no longer counts.
            if (!live()) {
                stream.cancel();
                break;
            }
            // The user's own choice follows its candidate into the new list.
            int selected = 0;
            bool manual = false;
            // The choice is followed by key, since positions shift between results. If the user
            // picked index 2 and that key is now at 0, selected becomes 0 and stays manual. If the
            // key is gone, the first candidate is selected as an automatic choice.
            if (_state.manualSelection) {
                if (const std::optional<IdentifiedCandidate> chosen = _state.selectedCandidate()) {
                    const QString key = chosen->candidate.key();
                    // This found hides the lookup result of the same name within the block; the
                    // apply() below uses the outer one.
                    const auto found = std::find_if(result->candidates.begin(), result->candidates.end(),
                                                    [&](const IdentifiedCandidate &c) { return c.candidate.key() == key; });
                    if (found != result->candidates.end()) {
                        selected = int(found - result->candidates.begin());
                        manual = true;
                    }
                }
            }
            // The new list replaces the old one instead of extending it.
            apply({.phase = BatchPhase::choose, .candidates = result->candidates, .selected = selected,
                   .manualSelection = manual, .searching = !result->complete, .duplicateEditionId = duplicate,
                   .ownership = found.ownership, .identificationErrors = result->errors});
            // Read after apply(), because it depends on the new candidates. If the filter hides
            // the selected one, the first visible takes its place; if it hides all of them, the
            // selection stays.
            const QList<int> visible = _state.visible();
            if (!visible.isEmpty() && !visible.contains(_state.selected))
                apply({.phase = BatchPhase::choose, .selected = visible.first()});
        }
    } catch (...) {
        // Just kept here and handled below, so the failure of an outdated run is dropped without
        // touching the state.
        failure = std::current_exception();
    }
    if (failure && live()) {
        // Failures already reported elsewhere are shown but not logged a second time.
        if (!isReportedFailure(failure))
            logCaught(lcScan, QStringLiteral("Identifying a batch item"), failure);
        apply({.phase = BatchPhase::choose, .searching = false,
               .error = currentL10n().scanRecognitionFailed(scanFailureText(failure))});
    }
    // Ends the searching state when the stream stops without a result marked complete.
    if (live() && _state.searching)
        apply({.phase = _state.phase, .searching = false});
}

// Takes an index into candidates, not into the visible list, and marks the choice as manual so
// that identify() carries it into later results.
void BatchScanController::select(int index)
{
    if (_state.phase != BatchPhase::choose || index < 0 || index >= int(_state.candidates.size()))
        return;
    apply({.phase = BatchPhase::choose, .selected = index, .manualSelection = true});
}

// Moves within the visible candidates and stops at the ends. With 1, 4 and 6 visible and 4
// selected, a delta of 1 or of 5 both lead to 6.
void BatchScanController::step(int delta)
{
    const QList<int> visible = _state.visible();
    if (_state.phase != BatchPhase::choose || visible.isEmpty())
        return;
    const qsizetype position = visible.indexOf(_state.selected);
    // The selected candidate is hidden by the filter, so there is no position to count from.
    if (position < 0)
        select(visible.first());
    else
        select(visible.at(std::clamp<qsizetype>(position + delta, 0, visible.size() - 1)));
}

void BatchScanController::setFilter(const QString &text)
{
    if (_state.phase != BatchPhase::choose)
        return;
    // The filter has to be in the state before visible() is asked, as that reads it from there.
    apply({.phase = BatchPhase::choose, .filter = text});
    const QList<int> visible = _state.visible();
    // Set through apply() instead of select(), so a move caused by the filter is not marked as the
    // user's choice.
    if (!visible.isEmpty() && !visible.contains(_state.selected))
        apply({.phase = BatchPhase::choose, .selected = visible.first()});
}

// Stores the selected candidate as a new copy and starts the next item. Returns true once the copy
// is added, even if the controller is gone by then; after a caught failure it returns to the
// choose phase and gives false.
QCoro::Task<bool> BatchScanController::confirm()
{
    const std::optional<IdentifiedCandidate> chosen = _state.selectedCandidate();
    if (_state.phase != BatchPhase::choose || !chosen || !_state.selectedVisible())
        co_return false;
    QPointer<BatchScanController> self(this);
    // Retires a search that is still running, so a late result cannot put the phase back to choose
    // during saving.
    ++_generation;
    const MediaType media = _state.media;
    QList<StoredImage> images;
    if (_state.photo)
        images.append(_state.photo->image);
    if (_state.backPhoto)
        images.append(_state.backPhoto->image.withKind(ImageKind::back));
    const std::optional<QString> photoHash = _state.photo ? std::optional(_state.photo->image.hash) : std::nullopt;
    apply({.phase = BatchPhase::working, .step = currentL10n().scanStepSaving(), .searching = false, .clearError = true});
    const std::shared_ptr<CatalogService> catalog = _services.catalog();
    const std::shared_ptr<CollectionRepository> collection = _services.collection();
    try {
        auto loading = catalog->loadRelease(chosen->candidate);
        MetadataRelease release = co_await std::move(loading);
        // When the candidate itself names no medium, the one being scanned wins over the
        // release's. Scanning CDs, a release loaded as vinyl is then stored as a CD with the first
        // CD format. A candidate that names its medium is left as it is.
        if (release.mediaType != media && !chosen->candidate.mediaType)
            release = release.copyWith(releaseFormatsForMedia(media).first(), media);
        // Has to run before addToCollection(); afterwards the newly added edition could match
        // itself and the entry would look like a duplicate.
        auto matching = collection->findMatchingEdition(release);
        const std::optional<QString> existing = co_await std::move(matching);
        auto adding = catalog->addToCollection(release, images);
        const AddedCopy added = co_await std::move(adding);
        if (!self)
            co_return true;
        // The entry shows the user's own front photo if there is one, else the front image stored
        // for the edition.
        std::optional<QString> coverHash = photoHash;
        if (!coverHash) {
            auto reading = collection->getEditionDetail(added.editionId);
            const std::optional<EditionDetail> detail = co_await std::move(reading);
            if (!self)
                co_return true;
            if (detail)
                if (const std::optional<ImageRow> front = detail->frontImage())
                    coverHash = front->hash;
        }
        // Built from the state as it is after the awaits, so entries removed by undo() in the
        // meantime stay removed.
        BatchScanState next = _state.nextItem();
        // Newest entry first.
        next.entries.prepend(BatchEntry{added.copyId, added.editionId, release.title, release.artistDisplay(),
                                        release.mediaType, coverHash, existing.has_value()});
        replace(std::move(next));
        // MetadataException is caught before the general case because its own message is shown as
        // it is, without the text for a failed save.
        co_return true;
    } catch (const MetadataException &e) {
        if (self)
            apply({.phase = BatchPhase::choose, .error = e.message()});
    } catch (const std::exception &) {
        if (self)
            apply({.phase = BatchPhase::choose, .error = currentL10n().scanSaveFailed(scanFailureText(std::current_exception()))});
    }
    co_return false;
}

void BatchScanController::skip()
{
    if (_state.phase != BatchPhase::choose)
        return;
    // A search still running for the skipped item must not write into the next one.
    ++_generation;
    BatchScanState next = _state.nextItem();
    next.skipped += 1;
    replace(std::move(next));
}

// Works in any phase. If deleting throws, the exception goes to the caller and the entry stays in
// the list.
QCoro::Task<void> BatchScanController::undo(QString copyId)
{
    QPointer<BatchScanController> self(this);
    const std::shared_ptr<CollectionRepository> collection = _services.collection();
    auto deleting = collection->deleteCopy(copyId);
    co_await std::move(deleting);
    if (!self)
        co_return;
    // Read after the deletion, so copies confirmed while it ran are kept.
    QList<BatchEntry> entries = _state.entries;
    entries.removeIf([&](const BatchEntry &e) { return e.copyId == copyId; });
    apply({.entries = entries});
}

} // namespace quorvale
