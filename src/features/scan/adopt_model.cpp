/*
 * Connects the adopt page to the scan session, which owns the release, busy state and market
 * price, while this model owns the copy draft, the typed store price and the result of the
 * owned-edition check. bind() fetches the session and rates from the providers and hands the
 * session to setSession(), whose stateChanged connection then drives the page's signals. User
 * choices go back through the session's updateRelease() and return as a state change. Saving,
 * buying, the wishlist and the check run as detached coroutines, which guard against the model
 * being destroyed while they wait.
 */
#include "features/scan/adopt_model.h"

#include "app/providers/app_providers.h"
#include "app/providers/catalog_service_providers.h"
#include "app/providers/repository_providers.h"
#include "app/providers/scan_providers.h"
#include "core/detached_task.h"
#include "core/failure_log.h"
#include "core/log_categories.h"
#include "core/normalize.h"
#include "data/repositories/collection_repository.h"
#include "data/repositories/shelf_repository.h"
#include "data/repositories/wishlist_repository.h"
#include "domain/enumeration_labels.h"
#include "features/candidates/candidate_tile.h"
#include "features/album/copy_fields_model.h"
#include "features/album/release_form_args.h"
#include "features/listen/listen_query_qml.h"
#include "features/market/market_card_map.h"
#include "features/scan/adopt_content.h"
#include "l10n/app_localizations.h"
#include "l10n/formats.h"
#include "services/catalog/catalog_service.h"
#include "services/scan/scan_failure.h"

namespace quorvale {
AdoptModel::AdoptModel(QObject *parent) : AppBoundModel(parent), _formatChoices(new ChoiceRows(this))
{
    // The format rows and the tracks are constant properties, so QML does not read them again on a
    // signal; their contents have to be refilled here.
    connect(this, &AdoptModel::sessionChanged, this, &AdoptModel::showFormatChoices);
    connect(this, &AdoptModel::sessionChanged, this, &AdoptModel::showTracks);
    connect(this, &AdoptModel::changed, this, &AdoptModel::showFormatChoices);
}

AdoptModel::~AdoptModel() = default;

void AdoptModel::bind()
{
    // Drops what came from the earlier providers first, so that a bind without providers, or one
    // whose reads fail, does not go on with old rates or an old compartment.
    _lastCompartment.reset();
    _rates.reset();
    std::shared_ptr<ScanSession> session;
    if (Providers *running = providers()) {
        try {
            session = running->read(scanSessionProvider);
            _rates = running->read(exchangeRatesProvider);
            // The rates may arrive after the page is shown; the market card and the comparison are
            // then worked out again with the conversion.
            connect(_rates.get(), &AsyncValueBase::settled, this, &AdoptModel::marketChanged);
            connect(_rates.get(), &AsyncValueBase::settled, this, &AdoptModel::storePriceChanged);
        } catch (const std::exception &e) {
            // Reads that succeeded before the failure are kept: when only the rates fail, the
            // session is still shown and rates() gives null.
            logCaught(lcScan, QStringLiteral("Reaching the services of the adopt page"), e);
        }
        // Once the user has edited the draft, binding again must not overwrite its currency.
        if (!_draftEdited)
            _draft.currency = defaultCurrency();
        // Runs on each change of the watched provider and once by hand below, because the watch
        // may already hold a stream by then. The connection to the previous stream is cut first,
        // so only the current one can fill the draft.
        const auto takeLast = [this] {
            disconnect(_lastConnection);
            const std::shared_ptr<LastCompartmentStream> stream = _lastCompartment.value();
            if (!stream)
                return;
            // The stream is held weakly because this lambda lives in a connection on that same
            // stream; a shared pointer here would keep the stream alive through itself.
            const auto fill = [this, weak = std::weak_ptr<LastCompartmentStream>(stream)] {
                const std::shared_ptr<LastCompartmentStream> held = weak.lock();
                // An edited draft wins over the remembered compartment, also when the stream
                // delivers late.
                if (_draftEdited || !held || !held->value())
                    return;
                _draft.compartmentId = *held->value();
                emit copyDraftChanged();
            };
            _lastConnection = connect(stream.get(), &LiveStreamBase::updated, this, fill);
            fill();
        };
        _lastCompartment.set(running, lastCompartmentProvider, this, takeLast);
        takeLast();
    }
    // _session is only a QPointer, so the shared pointer kept here is what holds the application's
    // session alive while the page uses it.
    _held = session;
    setSession(session.get());
    emit changed();
    emit copyDraftChanged();
}

void AdoptModel::setSession(ScanSession *session)
{
    // Without this, a session shown earlier would still trigger the signals of this model after
    // the switch.
    disconnect(_sessionConnection);
    _session = session;
    if (session) {
        _sessionConnection = connect(session, &ScanSession::stateChanged, this, [this] {
            startCheck(); // once, as soon as there is a release
            emit sessionChanged();
            emit marketChanged();
            emit storePriceChanged();
        });
    }
    // The new session may already hold a release, in which case no state change need follow to
    // start the check or refresh the page. A null session passes through here too and empties the
    // page.
    startCheck();
    emit sessionChanged();
    emit marketChanged();
    emit storePriceChanged();
}

const ScanSessionState *AdoptModel::state() const
{
    return _session ? &_session->state() : nullptr;
}

QString AdoptModel::defaultCurrency() const
{
    if (Providers *running = providers()) {
        try {
            return *running->read(defaultCurrencyProvider);
        } catch (const std::exception &error) {
            logCaught(lcScan, QStringLiteral("Reading the default currency"), error);
        }
    }
    return QStringLiteral("EUR");
}

const ExchangeRates *AdoptModel::rates() const
{
    // Null in three cases: no rates provider was reached, its value has not arrived, or it arrived
    // without rates. Otherwise the pointer refers into the value held by _rates and should not be
    // kept across a wait.
    return _rates && _rates->value() && *_rates->value() ? &**_rates->value() : nullptr;
}

bool AdoptModel::hasRelease() const
{
    // True means that both the session and its release exist, so code that checked this may
    // dereference state()->release.
    return state() && state()->release;
}

bool AdoptModel::storeMode() const
{
    return state() && state()->storeMode;
}

bool AdoptModel::busy() const
{
    return state() && state()->busy;
}

QString AdoptModel::step() const
{
    return state() ? state()->step.value_or(QString()) : QString();
}

QString AdoptModel::errorText() const
{
    return state() ? state()->error.value_or(QString()) : QString();
}

bool AdoptModel::saveKeyActive() const
{
    return adoptSaveKeyActive(hasRelease(), storeMode(), busy());
}

AdoptRelease AdoptModel::release() const
{
    if (!hasRelease())
        return {};
    const MetadataRelease &r = *state()->release;
    const AppLocalizations &l10n = currentL10n();
    // An empty thumbnail address counts as missing, and the cover takes its place.
    const QString thumb = r.thumbnailUrl && !r.thumbnailUrl->isEmpty() ? *r.thumbnailUrl : r.coverUrl.value_or(QString());
    // The values fill AdoptRelease by position, so their order must match its members; most are
    // strings, and a swapped pair would still compile.
    return {true,
            r.title,
            r.artistDisplay(),
            adoptFactLine(r),
            r.barcode && !r.barcode->isEmpty() ? l10n.adoptBarcode(*r.barcode) : QString(),
            r.formatDetails.value_or(QString()),
            enumName(r.source),
            sourceAttribution(r.source),
            r.source == MetadataSource::discogs ? r.pageUrl.value_or(QString()) : QString(),
            thumb,
            state()->front ? state()->front->image.hash : QString(),
            !r.tracks.isEmpty()};
}

void AdoptModel::showTracks()
{
    QList<RecordTrack> tracks;
    if (hasRelease())
        for (const TrackInfo &track : state()->release->tracks)
            tracks.append({track.position, track.title, track.artist, track.durationSec});
    // Without a release the list is empty, which clears the tracks of the previous one.
    _tracks.setTracks(tracks);
}

ListenQueryValue AdoptModel::listenQuery() const
{
    if (!hasRelease())
        return {};
    const MetadataRelease &r = *state()->release;
    return ListenQueryValue::of(ListenQuery{r.artistDisplay(), r.title, r.barcode});
}

QString AdoptModel::medium() const
{
    return hasRelease() ? enumName(state()->release->mediaType) : QString();
}

void AdoptModel::showFormatChoices()
{
    QList<ChoiceRows::Choice> choices;
    if (hasRelease()) {
        for (ReleaseFormat format : releaseFormatsForMedia(state()->release->mediaType))
            choices.append({enumName(format), label(format)});
    }
    _formatChoices->show(choices);
}

int AdoptModel::formatIndex() const
{
    if (!hasRelease())
        return -1;
    const MetadataRelease &r = *state()->release;
    // Uses the same list as showFormatChoices(), so the index fits the rows. A format that does
    // not belong to the medium is shown as the first one and gives 0, not -1; -1 is left for
    // having no release.
    return int(releaseFormatsForMedia(r.mediaType).indexOf(shownFormat(r)));
}

void AdoptModel::chooseMedium(const QString &name)
{
    const std::optional<MediaType> chosen = enumByName<MediaType>(name);
    if (!chosen || !hasRelease() || !_session)
        return;
    // onMedium() may change the format as well, since the old one need not exist on the new
    // medium. The page follows when the session reports its new state.
    _session->updateRelease(onMedium(*state()->release, *chosen));
}

void AdoptModel::chooseFormat(const QString &name)
{
    const std::optional<ReleaseFormat> chosen = enumByName<ReleaseFormat>(name);
    // A name can be a valid format and still belong to another medium; such a choice is dropped,
    // so the release keeps a matching pair.
    if (!chosen || !hasRelease() || !_session || !releaseFormatsForMedia(state()->release->mediaType).contains(*chosen))
        return;
    _session->updateRelease(state()->release->copyWith(*chosen));
}

QString AdoptModel::existingText() const
{
    return _existingEdition ? currentL10n().adoptExistingCopies(_existingCopies) : QString();
}

bool AdoptModel::marketRefreshable() const
{
    if (!providers())
        return false;
    try {
        return providers()->read(catalogServiceProvider)->marketSource() != nullptr;
    } catch (const std::exception &) {
        // A catalogue service that cannot be read counts as having no market source, and the card
        // falls back to its hint or disappears.
        return false;
    }
}

QVariant AdoptModel::market() const
{
    if (!hasRelease())
        return {};
    MarketCardInput input;
    // Three outcomes: with a market source the card shows the price or its loading; without one,
    // store mode shows a hint naming the settings section; otherwise there is no card.
    if (marketRefreshable()) {
        input.price = state()->marketPrice;
        input.loading = state()->marketLoading;
        input.refreshable = true;
    } else if (storeMode()) {
        const AppLocalizations &l10n = currentL10n();
        input.hint = l10n.adoptMarketNeedsToken(l10n.settingsSectionMetadata());
    } else {
        return {};
    }
    return marketCardMap(marketCardContent(input, QDateTime::currentDateTimeUtc(), defaultCurrency(), rates()));
}

void AdoptModel::refreshMarket()
{
    if (_session)
        runDetached(_session->loadMarketPrice(), "the market price");
}

void AdoptModel::setStorePrice(const QString &text)
{
    if (text == _storePrice)
        return;
    _storePrice = text;
    emit storePriceChanged();
}

QString AdoptModel::currencySymbol() const
{
    return quorvale::currencySymbol(defaultCurrency(), currentL10n().localeName());
}

QVariant AdoptModel::comparison() const
{
    if (!hasRelease())
        return {};
    const std::optional<PriceComparison> compared =
        storePriceComparison(_storePrice, state()->marketPrice, defaultCurrency(), rates());
    if (!compared)
        return {};
    return QVariantMap{{QStringLiteral("text"), compared->text}, {QStringLiteral("favourable"), compared->favourable}};
}

QVariantMap AdoptModel::copyDraft() const
{
    return copyDraftToMap(_draft);
}

void AdoptModel::setCopyDraft(const QVariantMap &draft)
{
    // Set before the comparison, so that handing in an unchanged draft also stops later defaults
    // from replacing it.
    _draftEdited = true;
    const CopyDraft next = copyDraftFromMap(draft);
    if (next == _draft)
        return;
    _draft = next;
    emit copyDraftChanged();
}

void AdoptModel::startCheck()
{
    // Called on each state change, so the flag keeps the check to one run per model. It is set
    // only after the other conditions hold: a call that comes before the release or the providers
    // leaves the check open for a later one.
    if (_checkStarted || !hasRelease() || !providers())
        return;
    _checkStarted = true;
    runDetached(runCheck(*state()->release), "the owned-edition check");
}

// Takes the release by value, because the session may replace its own while the coroutine is
// suspended.
QCoro::Task<void> AdoptModel::runCheck(MetadataRelease release)
{
    QPointer<AdoptModel> self(this);
    try {
        const std::shared_ptr<WishlistRepository> wishlist = providers()->read(wishlistRepositoryProvider);
        const std::shared_ptr<CollectionRepository> collection = providers()->read(collectionRepositoryProvider);
        auto wishes = wishlist->findMatches(release.artistDisplay(),
                                            release.barcode ? normalizeBarcode(*release.barcode) : std::nullopt,
                                            release.discogsReleaseId, release.mbReleaseId, release.title);
        const QList<WishlistRow> wished = co_await std::move(wishes);
        // The model can be destroyed during a wait, so members may be touched only after this
        // test; it is repeated after each co_await.
        if (!self)
            co_return;
        if (!wished.isEmpty()) {
            _onWishlist = true;
            emit checkChanged();
        }
        auto matching = collection->findMatchingEdition(release);
        const std::optional<QString> edition = co_await std::move(matching);
        if (!self || !edition)
            co_return;
        auto loading = collection->getEditionDetail(*edition);
        const std::optional<EditionDetail> detail = co_await std::move(loading);
        if (!self || !detail)
            co_return;
        // Set only once the detail has loaded, so the edition and its number of copies appear
        // together. runSave() passes this edition to the session; while the check is unfinished or
        // found nothing, it passes none.
        _existingEdition = edition;
        _existingCopies = int(detail->copies.size());
        emit checkChanged();
    } catch (...) {
        // The page works without the check: nothing is shown of it.
        logCaught(lcScan, QStringLiteral("The owned-edition check"), std::current_exception());
    }
}

void AdoptModel::saveKey()
{
    if (saveKeyActive())
        save();
}

void AdoptModel::save()
{
    // _saving is needed besides busy(): it stays set until the compartment has been remembered
    // too, and it is shared with buy(), so the two cannot overlap.
    if (!hasRelease() || storeMode() || busy() || _saving)
        return;
    runDetached(runSave(_draft, false), "saving the scanned record");
}

void AdoptModel::buy()
{
    if (!hasRelease() || !storeMode() || busy() || _saving)
        return;
    // Buying ignores the page's draft: the copy is built from the typed price and today's date.
    runDetached(runSave(boughtCopy(_storePrice, defaultCurrency(), QDate::currentDate()), true), "buying the scanned record");
}

QCoro::Task<void> AdoptModel::runSave(CopyDraft copy, bool buying)
{
    QPointer<AdoptModel> self(this);
    QPointer<ScanSession> session = _session;
    if (!session)
        co_return;
    // Read before the first wait, while the release checked by save() or buy() is still there; the
    // message needs the title after saving.
    const QString title = session->state().release->title;
    _saving = true;
    std::optional<QString> edition;
    try {
        auto saving = session->save(copy, _existingEdition);
        edition = co_await std::move(saving);
        // A model without the application (as in its tests) has no shelves to remember a place in.
        Providers *app = self ? self->providers() : nullptr;
        // Only a successful Save updates the remembered compartment. A bought copy is built
        // without one, so remembering it would lose the place last used.
        if (edition && !buying && app) {
            const std::shared_ptr<ShelfRepository> shelves = app->read(shelfRepositoryProvider);
            auto remembering = shelves->rememberCompartment(copy.compartmentId);
            co_await std::move(remembering);
        }
    } catch (...) {
        // The text is built before looking at self, but only a living model can clear _saving and
        // report it.
        const QString text = currentL10n().scanSaveFailed(scanFailureText(std::current_exception()));
        if (self) {
            self->_saving = false;
            emit self->message(text, true);
        }
        co_return;
    }
    if (!self)
        co_return;
    // Cleared before the next test, so that a save that returned no edition can be tried again.
    _saving = false;
    // A failed save leaves its reason in the scan state, shown at the bottom of the page.
    if (!edition || !session)
        co_return;
    const AppLocalizations &l10n = currentL10n();
    // The outcome is reported first, then the session is reset, and the page is told to leave
    // last, so the next page meets a session that is ready for another scan.
    emit message(buying ? l10n.adoptBought(title) : l10n.adoptSaved(title), false);
    if (buying) {
        session->reset(true);
        emit bought();
    } else {
        session->reset();
        emit saved(*edition);
    }
}

void AdoptModel::addToWishlist()
{
    if (hasRelease())
        runDetached(runWishlist(), "adding the scanned record to the wishlist");
}

QCoro::Task<void> AdoptModel::runWishlist()
{
    QPointer<AdoptModel> self(this);
    // addToWishlist() has checked the release, so the session exists when the coroutine starts.
    QPointer<ScanSession> session = _session;
    try {
        auto adding = session->addToWishlist();
        co_await std::move(adding);
    } catch (...) {
        const QString text = scanFailureText(std::current_exception());
        if (self)
            emit self->message(text, true);
        co_return;
    }
    if (self)
        emit self->message(currentL10n().adoptAddedToWishlist(), false);
}

QVariant AdoptModel::editAllArgs() const
{
    if (!hasRelease())
        return {};
    // The release and photos are copied into the argument, so the form keeps them whatever the
    // scan does next.
    return QVariant::fromValue(ReleaseFormArgs{*state()->release, state()->photos(), std::nullopt});
}

} // namespace quorvale
