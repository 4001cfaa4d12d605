/*
 * Finds owned editions that carry neither a MusicBrainz nor a Discogs release id and helps to add
 * one to MusicBrainz. candidates() queries the database directly, while seedFor() and link() go
 * through the collection repository. The intended order is to list the candidates, post the seed
 * of one, and give link() the id read from the redirect. The object holds only two shared pointers
 * and keeps no state of its own between calls.
 */
#include "services/contribution/contribution_service.h"

#include "data/db/app_database.h"
#include "data/repositories/collection_repository.h"

#include <algorithm>

namespace quorvale {
namespace {

// candidates() reads these columns by position, so the order here and the row.at() indexes must
// change together. EXISTS, unlike a join on copies, gives an edition with several copies a single
// row.
const QString candidatesSql = QStringLiteral(
    "SELECT e.id, r.artist_display, r.title, e.year, e.label, e.catalog_number, e.media_type,"
    " (SELECT COUNT(*) FROM tracks t WHERE t.edition_id = e.id AND t.deleted = 0)"
    " FROM editions e JOIN releases r ON r.id = e.release_id"
    " WHERE e.deleted = 0 AND (e.mb_release_id IS NULL OR e.mb_release_id = '') AND e.discogs_release_id IS NULL"
    " AND EXISTS (SELECT 1 FROM copies c WHERE c.edition_id = e.id AND c.deleted = 0)");

// Case is folded for every script, which the database's own folding does not do.
bool before(const ContributionCandidate &a, const ContributionCandidate &b)
{
    // "ABBA" and "abba" compare as 0 and so count as one artist, whose editions are then ordered
    // by title.
    const int artist = a.artist.compare(b.artist, Qt::CaseInsensitive);
    return artist != 0 ? artist < 0 : a.title.compare(b.title, Qt::CaseInsensitive) < 0;
}

std::optional<QString> optionalText(const QVariant &value)
{
    // A NULL column gives none, while an empty text stays a present but empty value.
    return value.isNull() ? std::nullopt : std::optional(value.toString());
}

} // namespace

ContributionService::ContributionService(std::shared_ptr<AppDatabase> database,
                                         std::shared_ptr<CollectionRepository> collection)
    : _database(std::move(database)), _collection(std::move(collection))
{
}

QCoro::Task<QList<ContributionCandidate>> ContributionService::candidates() const
{
    return _database->run([](DatabaseConnection &connection) {
        QList<ContributionCandidate> candidates;
        for (const SqlRow &row : connection.select(candidatesSql)) {
            ContributionCandidate candidate;
            candidate.editionId = row.at(0).toString();
            candidate.artist = row.at(1).toString();
            candidate.title = row.at(2).toString();
            if (!row.at(3).isNull())
                candidate.year = row.at(3).toInt();
            candidate.label = optionalText(row.at(4));
            candidate.catalogNumber = optionalText(row.at(5));
            candidate.media = parseEnum<MediaType>(row.at(6).toString());
            candidate.trackCount = row.at(7).toInt();
            candidates.append(std::move(candidate));
        }
        // The query has no ORDER BY; editions that compare equal stay in the order it returned
        // them.
        std::stable_sort(candidates.begin(), candidates.end(), before);
        return candidates;
    });
}

QCoro::Task<std::optional<ReleaseSeed>> ContributionService::seedFor(QString editionId) const
{
    auto reading = _collection->getEditionDetail(std::move(editionId));
    const std::optional<EditionDetail> detail = co_await std::move(reading);
    if (!detail)
        co_return std::nullopt;
    co_return releaseSeed(*detail);
}

QCoro::Task<void> ContributionService::link(QString editionId, QString mbReleaseId) const
{
    auto linking = _collection->linkMusicBrainzRelease(std::move(editionId), std::move(mbReleaseId));
    co_await std::move(linking);
}

} // namespace quorvale
