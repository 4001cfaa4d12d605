/*
 * Offers editions for contribution and runs one contribution at a time. load() marks the list as
 * wanted and starts read(), which leaves its outcome in _candidates or _error; state() is derived
 * from these two, and the changed signal rebuilds the rows. contribute() hands over to run(),
 * which keeps the edition's id in _running until the flow has ended.
 */
#include "features/upload/contribute_model.h"

#include "app/providers/catalog_providers.h"
#include "app/upload/contribute_flow.h"
#include "app/upload/upload_providers.h"
#include "domain/enumeration_labels.h"
#include "l10n/l10n_lookup.h"
#include "services/metadata/catalog_origins.h"

#include <QPointer>

namespace quorvale {

ContributeModel::ContributeModel(QObject *parent)
    : AppBoundModel(parent), _candidateRows(new RecordListModel({"editionId", "title", "details"}, "editionId", this))
{
    connect(this, &ContributeModel::changed, this, &ContributeModel::refreshCandidates);
}

void ContributeModel::bind()
{
    // A load() made before there were providers has only set the flag, so the reading happens
    // here. A later bind reads anew from the new application.
    if (_wanted)
        load();
    emit changed();
}

QString ContributeModel::state() const
{
    // Checked first, because a failed read leaves _candidates unset too and would otherwise show
    // as loading.
    if (!_error.isEmpty())
        return QStringLiteral("error");
    if (!_candidates)
        return QStringLiteral("loading");
    return _candidates->isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
}

QString ContributeModel::detailsOf(const ContributionCandidate &candidate)
{
    const AppLocalizations &l10n = currentL10n();
    QStringList parts{labelIn(candidate.media, l10n)};
    if (candidate.year)
        parts.append(QString::number(*candidate.year));
    for (const auto &text : {candidate.label, candidate.catalogNumber})
        if (text && !text->isEmpty())
            parts.append(*text);
    parts.append(candidate.trackCount == 0 ? l10n.contributionNoTracklist() : l10n.contributionTracks(candidate.trackCount));
    return parts.join(QStringLiteral(" · "));
}

void ContributeModel::refreshCandidates()
{
    QList<QVariantMap> rows;
    // While a read is under way _candidates is unset, so the rows are emptied until the result
    // arrives.
    for (const ContributionCandidate &c : _candidates.value_or(QList<ContributionCandidate>()))
        rows.append(QVariantMap{{QStringLiteral("editionId"), c.editionId},
                                {QStringLiteral("title"), c.artist + QStringLiteral(" – ") + c.title},
                                {QStringLiteral("details"), detailsOf(c)}});
    _candidateRows->setRows(std::move(rows));
}

void ContributeModel::load()
{
    _wanted = true;
    if (providers())
        read();
}

QCoro::Task<void> ContributeModel::read()
{
    QPointer<ContributeModel> self(this);
    // Of two overlapping reads only the newer one counts: the first holds 1, the second raises the
    // member to 2, and the first then drops its result.
    const int generation = ++_generation;
    _candidates.reset();
    _error.clear();
    emit changed();
    std::optional<QList<ContributionCandidate>> found;
    QString error;
    try {
        auto reading = providers()->read(contributionServiceProvider)->candidates();
        found = co_await std::move(reading);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!self || generation != _generation)
        co_return;
    _candidates = std::move(found);
    _error = error;
    emit changed();
}

void ContributeModel::contribute(const QString &editionId)
{
    if (!_running.isEmpty() || !providers() || editionId.isEmpty())
        return;
    run(editionId);
}

QCoro::Task<void> ContributeModel::run(QString editionId)
{
    QPointer<ContributeModel> self(this);
    // Set before the first wait, so a second contribute() is refused while this one runs.
    _running = editionId;
    emit changed();
    bool linked = false;
    try {
        auto contributing = contributeToMusicBrainz(providers(), editionId);
        linked = co_await std::move(contributing);
    } catch (const std::exception &e) {
        // The failure is only reported here; linked stays false, and the code below still clears
        // _running.
        if (self)
            emit self->message(QString::fromUtf8(e.what()), true);
    }
    if (!self)
        co_return;
    _running.clear();
    emit changed();
    if (!linked)
        co_return;
    emit message(currentL10n().contributeDone(), false);
    emit contributed(editionId);
    if (_wanted)
        read();
}

QString ContributeModel::discogsAddPage() const
{
    QUrl site = CatalogOrigins::discogsSite();
    // The configured site takes precedence over the default. The path starts with a slash, so it
    // replaces whatever path the site has.
    if (Providers *container = providers())
        site = container->read(catalogEndpointsProvider)->discogs.site;
    return QString::fromUtf8(site.resolved(QUrl(QStringLiteral("/release/add"))).toEncoded());
}

} // namespace quorvale
