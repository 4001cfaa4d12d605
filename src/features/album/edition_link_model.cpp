/*
 * Follows one edition through its detail stream and stores a chosen catalogue release into it.
 * bind drops the old watch, sets a new one and calls follow, the hook subclasses implement; follow
 * runs again when the stream is replaced or updated. detail and linked read what the stream holds
 * at that moment, and the static helpers turn candidates into tiles and find them again by id.
 */
#include "features/album/edition_link_model.h"

#include "app/providers/catalog_service_providers.h"
#include "app/providers/collection_providers.h"
#include "core/failure_text.h"
#include "features/candidates/candidate_tile.h"
#include "services/catalog/catalog_service.h"

#include <QPointer>


namespace quorvale {

EditionLinkModel::EditionLinkModel(QObject *parent) : AppBoundModel(parent) {}

void EditionLinkModel::setEditionId(const QString &id)
{
    if (_editionId == id)
        return;
    _editionId = id;
    bind();
}

void EditionLinkModel::bind()
{
    disconnect(_detailConnection);
    _detail.reset();
    if (providers() && !_editionId.isEmpty()) {
        const auto followStream = [this] {
            // The provider may hand over another stream, so the connection to the previous one is
            // cut first; otherwise its updates would keep calling follow.
            disconnect(_detailConnection);
            if (const auto stream = _detail.value())
                _detailConnection = connect(stream.get(), &LiveStreamBase::updated, this, [this] { follow(); });
            follow();
        };
        _detail.set(providers(), editionDetailProvider(_editionId), this, followStream);
        // Called directly as well, to connect to the current stream and run follow at once.
        followStream();
        return;
    }
    follow();
}

const EditionDetail *EditionLinkModel::detail() const
{
    const auto stream = _detail.isSet() ? _detail.value() : nullptr;
    // Two layers are checked: the stream has delivered something, and what it delivered holds an
    // edition.
    if (!stream || !stream->value() || !stream->value()->has_value())
        return nullptr;
    return &**stream->value();
}

bool EditionLinkModel::linked() const
{
    const EditionDetail *d = detail();
    // A Discogs id counts whenever it is set, a MusicBrainz id only when it isn't empty.
    return d && (d->edition.discogsReleaseId || (d->edition.mbReleaseId && !d->edition.mbReleaseId->isEmpty()));
}

QCoro::Task<QStringList> EditionLinkModel::store(IdentifiedCandidate chosen, bool replace)
{
    Providers *container = providers();
    if (!container)
        co_return QStringList{};
    const std::shared_ptr<CatalogService> catalog = container->read(catalogServiceProvider);
    // Copied before the first co_await, so a change of the model's edition while the release loads
    // doesn't redirect the merge.
    const QString editionId = _editionId;
    auto loading = catalog->loadRelease(chosen.candidate);
    MetadataRelease release = co_await std::move(loading);
    auto enriching = catalog->enrichEdition(editionId, std::move(release), replace);
    const QStringList changed = co_await std::move(enriching);
    co_return changed;
}

namespace {

CandidateTileRow tileRowOf(const IdentifiedCandidate &found)
{
    const QVariantMap tile = candidateTileData(found);
    return {tile.value(QStringLiteral("id")).toString(), tile};
}

} // namespace

QList<CandidateTileRow> EditionLinkModel::tilesOf(const QList<IdentifiedCandidate> &candidates)
{
    QList<CandidateTileRow> tiles;
    for (const IdentifiedCandidate &candidate : candidates)
        tiles.append(tileRowOf(candidate));
    return tiles;
}

std::optional<IdentifiedCandidate> EditionLinkModel::candidateOf(const QList<IdentifiedCandidate> &candidates,
                                                                 const QString &candidateId)
{
    for (const IdentifiedCandidate &candidate : candidates) {
        // Builds the tile again, so the id is compared just as tilesOf gave it out; with duplicate
        // ids the first candidate wins.
        if (tileRowOf(candidate).candidateId == candidateId)
            return candidate;
    }
    return std::nullopt;
}

} // namespace quorvale
