/*
 * Scores owned editions against the evidence of one scan and stores the image features that the
 * cover comparison reads. The search gathers (score, reason) pairs from barcode, catalogue
 * numbers, online candidates, titles and cover pictures, one source after another, in a single
 * collection keyed by edition. Once the last source is done, that collection drops weak editions
 * and sorts the rest.
 */
#include "services/scan/collection_matcher.h"

#include "core/normalize.h"
#include "data/db/app_database.h"
#include "data/repositories/collection_repository.h"
#include "services/scan/cover_feature_cache.h"
#include "domain/enumeration_labels.h"
#include "l10n/l10n_lookup.h"

#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace quorvale {

namespace {

// Head and tail enclose the name of a feature column, which hashesMissingFeatures puts between
// them. The LEFT JOIN keeps images without a feature row, and the column test adds those whose row
// holds only the other feature.
const QString missingSqlHead = QStringLiteral(
    "      SELECT DISTINCT i.hash FROM images i\n      LEFT JOIN image_features f ON f.hash = i.hash\n"
    "      WHERE i.deleted = 0 AND i.kind = 'front' AND (f.hash IS NULL OR ");
// A comparison with NULL is never true in SQL, so without coalesce a null `after` would return no
// rows.
const QString missingSqlTail = QStringLiteral(" IS NULL) AND i.hash > coalesce(?, '')\n      ORDER BY i.hash LIMIT ?\n    ");


using Pair = std::pair<double, QString>;

// The matches of one call in the order their editions were first matched.
class Matches {
public:
    // Evidence for an edition already present joins its existing entry, so an edition found by
    // barcode and by cover ends up as one match with two pairs.
    void add(const QString &editionId, Pair pair)
    {
        auto it = _index.constFind(editionId);
        if (it == _index.constEnd()) {
            // The size before the append is the position the new match is about to get; swapping
            // the two lines would make the index point one too far.
            it = _index.insert(editionId, _list.size());
            _list.append(LocalMatch{editionId, {}});
        }
        _list[*it].evidence.append(std::move(pair));
    }
    void addAll(const QList<EditionRow> &editions, const Pair &pair)
    {
        for (const EditionRow &edition : editions)
            add(edition.id, pair);
    }
    // The threshold applies to the combined score, not to single pairs. The stable sort leaves
    // editions with equal scores in the order they were first matched.
    QList<LocalMatch> result() const
    {
        QList<LocalMatch> kept;
        for (const LocalMatch &match : _list)
            if (match.score() >= 0.3)
                kept.append(match);
        std::stable_sort(kept.begin(), kept.end(), [](const LocalMatch &a, const LocalMatch &b) { return a.score() > b.score(); });
        return kept;
    }

private:
    QList<LocalMatch> _list;
    QHash<QString, qsizetype> _index;
};

// Text that is empty, not a decimal number or too large for 64 bits gives nullopt rather than 0,
// so it cannot be looked up as a real id.
std::optional<qint64> integerOf(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// Euclidean distance between the evidence's print and a stored one, read straight from its bytes;
// prints of different length are infinitely far apart.
double distance(const QList<float> &vector, const QByteArray &stored)
{
    // The check also bounds the loop below, which reads one stored float for each element of the
    // vector. The infinite distance ends as a cover score of 0 in findMatches.
    if (stored.size() != vector.size() * qsizetype(sizeof(float)))
        return std::numeric_limits<double>::infinity();
    const auto *bytes = reinterpret_cast<const uchar *>(stored.constData());
    double sum = 0;
    for (qsizetype i = 0; i < vector.size(); ++i) {
        const double d = double(vector.at(i)) - double(qFromLittleEndian<float>(bytes + i * qsizetype(sizeof(float))));
        sum += d * d;
    }
    return std::sqrt(sum);
}

} // namespace

// The rows of the described query (the owned editions' front-cover features) in a form that grows
// with the collection rather than its square: the joins in a fixed order (CROSS JOIN in SQLite),
// because left to itself the planner walks every live copy for each image (the owner condition is
// an OR); and ownership as EXISTS instead of a join whose repeated rows DISTINCT had to sort away
// with every print as part of the key. Repeated rows cannot change the result, which keeps the best
// score per edition.
const QString &CollectionMatcher::coverFeaturesSql()
{
    // readCoverFeatures reads these four results by position, so their order must not change on
    // its own. An image's owner can be an edition or a release, hence the two ways of joining
    // editions.
    static const QString sql = QStringLiteral(
        "      SELECT e.id AS edition_id, f.dhash, f.feature_print, f.feature_revision\n"
        "      FROM images i\n"
        "      CROSS JOIN image_features f ON f.hash = i.hash\n"
        "      CROSS JOIN editions e ON (e.id = i.owner_id OR e.release_id = i.owner_id) AND e.deleted = 0\n"
        "      WHERE i.deleted = 0 AND i.kind = 'front'\n"
        "        AND EXISTS (SELECT 1 FROM copies c WHERE c.edition_id = e.id AND c.deleted = 0)\n    ");
    return sql;
}

// An edition without evidence scores 0 and combinedScore is not called for it.
double LocalMatch::score() const
{
    QList<double> scores;
    for (const auto &[score, reason] : evidence)
        scores.append(score);
    return evidence.isEmpty() ? 0.0 : combinedScore(scores);
}

// Reasons keep the order in which the evidence was added, and a repeated one is listed once.
QStringList LocalMatch::reasons() const
{
    QStringList list;
    for (const auto &[score, reason] : evidence)
        if (!list.contains(reason))
            list.append(reason);
    return list;
}

QByteArray featurePrintBytes(const QList<float> &vector)
{
    // The buffer can start uninitialized because the loop writes each of its bytes.
    QByteArray bytes(vector.size() * qsizetype(sizeof(float)), Qt::Uninitialized);
    auto *out = reinterpret_cast<uchar *>(bytes.data());
    for (qsizetype i = 0; i < vector.size(); ++i)
        qToLittleEndian<float>(vector.at(i), out + i * qsizetype(sizeof(float)));
    return bytes;
}

QList<float> featurePrintFromBytes(const QByteArray &bytes)
{
    QList<float> vector;
    const auto *in = reinterpret_cast<const uchar *>(bytes.constData());
    // Trailing bytes too few for a whole float are ignored: 10 bytes give two floats.
    for (qsizetype i = 0; i + qsizetype(sizeof(float)) <= bytes.size(); i += qsizetype(sizeof(float)))
        vector.append(qFromLittleEndian<float>(in + i));
    return vector;
}

CollectionMatcher::CollectionMatcher(std::shared_ptr<AppDatabase> db, std::shared_ptr<CollectionRepository> repository)
    : _db(std::move(db)), _repository(std::move(repository))
{
}

QCoro::Task<QList<LocalMatch>> CollectionMatcher::findMatches(ScanEvidence evidence,
                                                             std::optional<IdentificationResult> external) const
{
    // The local shared pointers keep the database and the repository alive while the coroutine is
    // suspended, even if the matcher itself is destroyed meanwhile.
    const std::shared_ptr<AppDatabase> db = _db;
    const std::shared_ptr<CollectionRepository> repo = _repository;
    const AppLocalizations &l10n = currentL10n();
    Matches matches;

    if (const std::optional<QString> barcode = evidence.effectiveBarcode()) {
        auto lookup = repo->findOwnedByBarcode(*barcode);
        const QList<EditionRow> found = co_await std::move(lookup);
        matches.addAll(found, {0.97, l10n.scanServiceReasonBarcode()});
    }
    // Numbers skipped below still use up one of the four places; a fifth number is not tried in
    // their stead.
    for (const QString &number : evidence.ocr.catalogNumbers.mid(0, 4)) {
        const std::optional<QString> norm = normalizeCatalogNumber(number);
        if (!norm || norm->size() < 4)
            continue;
        auto lookup = repo->findOwnedByCatalogNumber(*norm);
        const QList<EditionRow> found = co_await std::move(lookup);
        matches.addAll(found, {0.8, l10n.scanServiceReasonCatalogNumberValue(number)});
    }

    // Takes the first three candidates in list order that reach 0.6, so the order of the incoming
    // list decides when more of them qualify.
    QList<IdentifiedCandidate> chosen;
    if (external)
        for (const IdentifiedCandidate &c : external->candidates)
            if (c.score >= 0.6 && chosen.size() < 3)
                chosen.append(c);
    for (const IdentifiedCandidate &c : chosen) {
        const MetadataCandidate &hit = c.candidate;
        const QString source = labelIn(hit.source, l10n);
        QList<EditionRow> same;
        if (hit.source == MetadataSource::discogs) {
            // A Discogs id that is no number names no release.
            if (const std::optional<qint64> id = integerOf(hit.id)) {
                auto lookup = repo->findOwnedByDiscogsRelease(*id);
                same = co_await std::move(lookup);
            }
        } else {
            auto lookup = repo->findOwnedByMbRelease(hit.id);
            same = co_await std::move(lookup);
        }
        // Weighted by the candidate's own score: at 0.8 the same release counts 0.76 and the same
        // album below 0.68. An edition returned by both lookups gets both pairs.
        matches.addAll(same, {0.95 * c.score, l10n.scanServiceReasonIdentified(source)});
        if (hit.masterId) {
            QList<EditionRow> album;
            if (hit.source == MetadataSource::discogs) {
                if (const std::optional<qint64> master = integerOf(*hit.masterId)) {
                    auto lookup = repo->findOwnedByMaster(master, std::nullopt);
                    album = co_await std::move(lookup);
                }
            } else {
                auto lookup = repo->findOwnedByMaster(std::nullopt, hit.masterId);
                album = co_await std::move(lookup);
            }
            matches.addAll(album, {0.85 * c.score, l10n.scanServiceReasonSameAlbumFrom(source)});
        }
    }

    // Normalized once here because each pair is compared with every entry of the title index.
    QList<std::pair<QString, QString>> pairs;
    for (const IdentifiedCandidate &c : chosen)
        pairs.append({normalizeName(c.candidate.artist), normalizeText(c.candidate.title)});
    if (!evidence.ocr.titleLines.isEmpty() || !pairs.isEmpty()) {
        auto reading = repo->ownedTitleIndex();
        const QList<TitleIndexEntry> index = co_await std::move(reading);
        const QSet<QString> tokens = evidence.ocr.tokens();
        QList<std::pair<QString, double>> hits;
        for (const TitleIndexEntry &entry : index) {
            double s = 0;
            if (!evidence.ocr.titleLines.isEmpty()) {
                const double support = ocrSupport(entry.artistNorm, evidence.ocr, entry.titleNorm, tokens);
                // Support of 0.6 counts 0.45; anything lower adds nothing.
                if (support >= 0.6)
                    s = 0.75 * support;
            }
            for (const auto &[artist, title] : pairs) {
                const double t = textSimilarity(title, entry.titleNorm);
                // A candidate without an artist is judged by its title alone. With a title
                // similarity of 0.9 and an artist similarity of 0.8 the score is 0.85 * 0.9 * 0.8
                // = 0.612. The maximum is kept, so printed text and online candidates do not add
                // up within this step.
                const double a = artist.isEmpty() ? 1.0 : textSimilarity(artist, entry.artistNorm);
                if (t >= 0.8 && a >= 0.7)
                    s = std::max(s, 0.85 * t * a);
            }
            if (s > 0)
                hits.append({entry.editionId, s});
        }
        // The index was read before these lookups, so an edition that can no longer be found by
        // its id is left out.
        for (const auto &[editionId, s] : hits) {
            auto reading = repo->editionById(editionId);
            const std::optional<EditionRow> edition = co_await std::move(reading);
            if (edition)
                matches.add(edition->id, {s, l10n.scanServiceReasonTitleArtist()});
        }
    }

    if (evidence.featureVector || evidence.dhash) {
        // The features stay beside the connection between scans; only a change to what they come
        // from makes a scan read them again.
        auto reading = db->run([](DatabaseConnection &c) { return CoverFeatureCache::of(c); });
        const std::shared_ptr<const CoverFeatures> rows = co_await std::move(reading);
        QStringList order;
        // An edition can have several rows, one per front image of its own or of its release.
        // `best` holds the highest score and `order` the first appearance, since QHash has no
        // defined iteration order.
        QHash<QString, double> best;
        for (const CoverFeature &row : *rows) {
            double s = 0;
            // When the evidence names a revision, only prints stored with that same revision are
            // compared; without one, any stored print is.
            if (evidence.featureVector && row.hasPrint &&
                (!evidence.featureRevision || (row.hasRevision && row.revision == *evidence.featureRevision))) {
                const double d = distance(*evidence.featureVector, row.print);
                // A distance up to 0.35 gives the full 0.9, 0.5 gives 0.45, and 0.65 or more gives
                // 0.
                s = std::clamp((0.65 - d) / 0.3, 0.0, 1.0) * 0.9;
            }
            if (evidence.dhash && row.hasDhash) {
                // Counts the differing bits; the cast is needed because std::popcount takes only
                // unsigned types. Identical hashes give 0.7, 7 differing bits 0.35, and more than
                // 10 nothing.
                const int h = std::popcount(quint64(*evidence.dhash ^ row.dhash));
                if (h <= 10) {
                    const double s2 = (1 - h / 14.0) * 0.7;
                    // Print and hash describe the same picture, so the better score replaces the
                    // other instead of adding to it.
                    if (s2 > s)
                        s = s2;
                }
            }
            if (s <= 0)
                continue;
            const QString &editionId = row.editionId;
            auto it = best.find(editionId);
            if (it == best.end()) {
                best.insert(editionId, s);
                order.append(editionId);
            } else if (s > *it) {
                *it = s;
            }
        }
        for (const QString &editionId : order) {
            const double s = best.value(editionId);
            // Drops faint likenesses before the edition is read, for example a print distance of
            // 0.6, which scores 0.15. What passes with less than 0.3 can still count beside other
            // evidence.
            if (s < 0.2)
                continue;
            auto reading = repo->editionById(editionId);
            const std::optional<EditionRow> edition = co_await std::move(reading);
            if (edition)
                matches.add(edition->id, {s, l10n.scanServiceReasonCoverImage()});
        }
    }
    co_return matches.result();
}

// The upsert touches only the hash column, so a print already stored for the image survives.
QCoro::Task<void> CollectionMatcher::saveDhash(QString hash, qint64 dhash) const
{
    auto write = _db->execute(QStringLiteral("INSERT INTO image_features (hash, dhash) VALUES (?, ?) "
                                             "ON CONFLICT(hash) DO UPDATE SET dhash = excluded.dhash"),
                              {hash, dhash}, {QStringLiteral("image_features")});
    co_await std::move(write);
}

// Print and revision are replaced together, because findMatches relies on the revision to tell
// which prints are comparable. A stored difference hash stays as it is.
QCoro::Task<void> CollectionMatcher::saveFeaturePrint(QString hash, QList<float> vector, int revision) const
{
    auto write = _db->execute(QStringLiteral("INSERT INTO image_features (hash, feature_print, feature_revision) VALUES (?, ?, ?) "
                                             "ON CONFLICT(hash) DO UPDATE SET feature_print = excluded.feature_print, "
                                             "feature_revision = excluded.feature_revision"),
                              {hash, featurePrintBytes(vector), revision}, {QStringLiteral("image_features")});
    co_await std::move(write);
}

// To read page by page, pass the last hash of one page as `after` for the next; hashes still
// without the feature are then not returned again.
QCoro::Task<QStringList> CollectionMatcher::hashesMissingFeatures(bool featurePrint, QString after, int limit) const
{
    // A column name cannot be bound as a parameter, so it is spliced in from one of two fixed
    // literals, while `after` and `limit` are bound.
    const QString sql = missingSqlHead + (featurePrint ? QStringLiteral("f.feature_print") : QStringLiteral("f.dhash")) +
                        missingSqlTail;
    const QVariantList args{after, limit};
    auto reading = _db->run([sql, args](DatabaseConnection &c) { return c.selectColumn(sql, args); });
    co_return co_await std::move(reading);
}

} // namespace quorvale
