/*
 * Runs the search, pick and confirm steps behind relinking an edition. A search puts its
 * asynchronous result in _results; state and errorText read from it, and the tiles are refilled
 * from it whenever changed is emitted. The pick must come before the confirmation: choose keeps
 * one candidate in _chosen, and confirm consumes it and starts the coroutine that stores it. The
 * outcome is reported through the message signal.
 */
#include "features/album/relink_model.h"

#include "l10n/l10n_lookup.h"

#include <QPointer>

#include <utility>

namespace quorvale {

RelinkModel::RelinkModel(QObject *parent) : EditionLinkModel(parent)
{
    connect(this, &EditionLinkModel::changed, this, [this] {
        const std::optional<CandidateList> list = resultList();
        _resultTiles.setRows(list ? tilesOf(*list) : QList<CandidateTileRow>());
    });
}

QString RelinkModel::buttonText() const
{
    return linked() ? currentL10n().albumRelinkOther() : currentL10n().albumRelink();
}

QString RelinkModel::initialQuery() const
{
    // The trim removes the joining blank when the artist or the title is empty.
    const EditionDetail *d = detail();
    return d ? (d->release.artistDisplay + u' ' + d->release.title).trimmed() : QString();
}

QString RelinkModel::state() const
{
    if (!_results.isSet())
        return QStringLiteral("idle");
    try {
        const auto value = _results.value();
        // Loading is tested before the error, so a search that is running again shows as
        // searching; the list is dereferenced only once both are ruled out.
        if (!value || value->loading())
            return QStringLiteral("searching");
        if (value->error())
            return QStringLiteral("error");
        return value->value()->isEmpty() ? QStringLiteral("empty") : QStringLiteral("results");
    } catch (const std::exception &) {
        return QStringLiteral("error");
    }
}

QString RelinkModel::errorText() const
{
    // A search can fail in two ways: with an error kept in its value, or with an exception when
    // the value is read.
    try {
        const auto value = _results.value();
        if (value && value->error())
            return currentL10n().albumRelinkSearchFailed(failureText(value->error()));
    } catch (const std::exception &e) {
        return currentL10n().albumRelinkSearchFailed(QString::fromUtf8(e.what()));
    }
    return {};
}

std::optional<CandidateList> RelinkModel::resultList() const
{
    try {
        if (const auto value = _results.value(); value && value->value())
            return *value->value();
    } catch (const std::exception &) {
        // A failed search has no results to choose from; its error is shown instead.
    }
    return std::nullopt;
}

void RelinkModel::search(const QString &query)
{
    if (!providers())
        return;
    _query = query;
    hold(_results, releaseSearchProvider(query), _resultsSettled);
}

// _chosen is left as it is, so a confirmation that follows the closing of the sheet still has its
// pick.
void RelinkModel::close()
{
    disconnect(_resultsSettled);
    _results.reset();
    _query.reset();
    emit changed();
}

QString RelinkModel::choose(const QString &candidateId)
{
    const std::optional<CandidateList> list = resultList();
    // An unknown id also clears an earlier pick, so confirm then does nothing.
    _chosen = list ? candidateOf(*list, candidateId) : std::nullopt;
    if (!_chosen)
        return {};
    const MetadataCandidate &c = _chosen->candidate;
    return c.label && !c.label->isEmpty() ? currentL10n().albumRelinkConfirmMessageWithLabel(c.artist, c.title, *c.label)
                                          : currentL10n().albumRelinkConfirmMessage(c.artist, c.title);
}

void RelinkModel::confirm()
{
    if (!_chosen)
        return;
    // Emptying _chosen first makes a second confirm do nothing.
    IdentifiedCandidate chosen = *std::exchange(_chosen, std::nullopt);
    runRelink(std::move(chosen));
}

QCoro::Task<void> RelinkModel::runRelink(IdentifiedCandidate chosen)
{
    // The model may be destroyed while the store is awaited, so self is checked before each
    // signal. The names are copied here because chosen is moved away below.
    QPointer<RelinkModel> self(this);
    const QString artist = chosen.candidate.artist;
    const QString title = chosen.candidate.title;
    try {
        auto storing = store(std::move(chosen), true);
        co_await std::move(storing);
        if (self)
            emit self->message(currentL10n().albumRelinked(artist, title), false);
    } catch (const std::exception &) {
        if (self)
            emit self->message(currentL10n().albumRelinkFailed(failureText(std::current_exception())), true);
    }
}

} // namespace quorvale
