/*
 * Runs two lookups in sequence for an unlinked edition: first whether the user declined proposals,
 * then, only if not, the proposals themselves. follow() starts the first, and each `changed`
 * signal passes through the constructor's connections, which start the second when it is due and
 * rebuild the tiles. The visible state is derived from the two watches on each read instead of
 * being stored. retry() and dismiss() work by invalidating providers, and applying a candidate is
 * a coroutine guarded by `_busy`.
 */
#include "features/album/enrich_card_model.h"

#include "app/providers/app_providers.h"
#include "core/failure_log.h"
#include "core/log_categories.h"
#include "data/db/app_database.h"
#include "l10n/l10n_lookup.h"

#include <QPointer>

namespace quorvale {

EnrichCardModel::EnrichCardModel(QObject *parent) : EditionLinkModel(parent)
{
    // Connected before the tile update: Qt calls slots in connection order, so a lookup started
    // here is already held when the tiles are rebuilt.
    connect(this, &EditionLinkModel::changed, this, &EnrichCardModel::lookUpWhenWanted);
    connect(this, &EditionLinkModel::changed, this, [this] {
        const CandidateList *list = matches();
        _tiles.setRows(list ? tilesOf(*list) : QList<CandidateTileRow>());
    });
}

bool EnrichCardModel::wanted() const
{
    if (!detail() || linked() || !_dismissed.isSet())
        return false;
    try {
        const auto dismissed = _dismissed.value();
        // The flag must be settled and false. While it loads the card stays hidden, so it does not
        // flash up for an edition whose proposals were declined.
        return dismissed && !dismissed->loading() && dismissed->value() && !*dismissed->value();
    } catch (const std::exception &) {
        return false; // an unreadable flag shows nothing
    }
}

// May run on every `changed`: once a lookup is held, the isSet() test turns further calls into
// no-ops.
void EnrichCardModel::lookUpWhenWanted()
{
    // The lookup starts only once the card is known to be wanted.
    if (!_matches.isSet() && wanted())
        hold(_matches, editionMatchProvider(editionId()), _matchesSettled);
}

void EnrichCardModel::follow()
{
    const EditionDetail *d = detail();
    // A linked edition asks nothing: the card and its lookup go.
    if (!providers() || !d || linked()) {
        // Both watches are dropped before the signal, so the slots it calls find no list and empty
        // the tiles.
        _matches.reset();
        _dismissed.reset();
        emit changed();
        return;
    }
    hold(_dismissed, enrichDismissedProvider(editionId()), _dismissedSettled);
}

// The pointer leads into the value behind the watch, so use it at once and do not keep it across
// an await; apply() copies its candidate for that reason.
const CandidateList *EnrichCardModel::matches() const
{
    try {
        const auto value = _matches.value();
        return value && value->value() ? &*value->value() : nullptr;
    } catch (const std::exception &) {
        return nullptr;
    }
}

QString EnrichCardModel::variant() const
{
    if (!wanted())
        return QStringLiteral("hidden");
    try {
        const auto value = _matches.value();
        // The order of the tests matters: the value is dereferenced below only after loading and
        // error have been ruled out.
        if (!value || value->loading())
            return QStringLiteral("searching");
        if (value->error())
            return QStringLiteral("error");
        return value->value()->isEmpty() ? QStringLiteral("none") : QStringLiteral("card");
    } catch (const std::exception &) {
        return QStringLiteral("error");
    }
}

QString EnrichCardModel::errorText() const
{
    try {
        const auto value = _matches.value();
        if (value && value->error())
            return currentL10n().albumEnrichSearchFailed(failureText(value->error()));
    } catch (const std::exception &e) {
        return currentL10n().albumEnrichSearchFailed(QString::fromUtf8(e.what()));
    }
    return {};
}

QString EnrichCardModel::chooseText() const
{
    const CandidateList *list = matches();
    // Counts the alternatives to the leading proposal: three candidates give 2, a single one gives
    // no text.
    return list && list->size() >= 2 ? currentL10n().albumEnrichChooseOther(int(list->size() - 1)) : QString();
}

void EnrichCardModel::retry()
{
    if (providers() && !editionId().isEmpty())
        providers()->invalidate(editionMatchProvider(editionId()).name);
}

void EnrichCardModel::dismiss()
{
    if (providers() && !editionId().isEmpty())
        writeDismissal(editionId());
}

QCoro::Task<void> EnrichCardModel::writeDismissal(QString id)
{
    // The model may be destroyed during the write. After the await only this guarded pointer and
    // the id, a copy, are used; the id also still names the declined edition if the model has
    // moved on.
    QPointer<EnrichCardModel> self(this);
    try {
        auto writing = providers()->read(databaseProvider)->setSetting(enrichDismissedKey(id), QStringLiteral("1"));
        co_await std::move(writing);
    } catch (const std::exception &e) {
        // A failed write is only logged, and the flag is not invalidated, so the card stays as it
        // was.
        logCaught(lcDatabase, QStringLiteral("Storing that the proposals were declined"), e);
        co_return;
    }
    if (self && self->providers())
        self->providers()->invalidate(enrichDismissedProvider(id).name);
}

void EnrichCardModel::apply(const QString &candidateId)
{
    const CandidateList *list = matches();
    const std::optional<IdentifiedCandidate> chosen = list ? candidateOf(*list, candidateId) : std::nullopt;
    // The flag is tested here and set before the coroutine's first await, so a second tap cannot
    // start another apply.
    if (_busy || !chosen)
        return;
    runApply(*chosen);
}

QCoro::Task<void> EnrichCardModel::runApply(IdentifiedCandidate chosen)
{
    QPointer<EnrichCardModel> self(this);
    _busy = true;
    emit changed();
    try {
        auto storing = store(std::move(chosen), false);
        const QStringList added = co_await std::move(storing);
        if (self)
            emit self->message(added.isEmpty() ? currentL10n().albumEnrichLinkedNothingAdded()
                                               : currentL10n().albumFieldsAdded(added.join(QStringLiteral(", "))),
                               false);
    } catch (const std::exception &) {
        if (self)
            emit self->message(currentL10n().albumEnrichApplyFailed(failureText(std::current_exception())), true);
    }
    // Covers both paths above: the model can vanish during the await or in a slot of `message`,
    // and its members must not be touched then.
    if (!self)
        co_return;
    _busy = false;
    emit changed();
}

} // namespace quorvale
