/*
 * Generates repeatable record collections and writes them to a database. fillSyntheticCollection
 * inserts parents before the rows that name them and then has the search index rebuilt;
 * addRecordedHistory can derive change log entries and field clocks from those rows in SQL;
 * syntheticDatabase keeps one filled file per size. Along the other route, addThroughRepository
 * makes numbered releases with their copies and waits for the repository to add them one at a
 * time. Random choices come from Source, so the seed and the order of draws decide the result: a
 * draw added in the middle changes what follows it.
 */
#include "support/synthetic_collection.h"

#include "core/normalize.h"
#include "data/db/app_database.h"
#include "data/db/database_connection.h"
#include "data/repositories/collection_repository.h"
#include "data/db/search_indexer.h"
#include "data/db/tables.h"
#include "data/sync/stamp_high_water.h"

#include <QCoroTask>
#include <QRandomGenerator>

#include <map>

namespace quorvale::bench {

namespace {

// Word beginnings and vowels from which names and titles are made: enough of them that a two-letter
// prefix matches a share of the documents like one in real catalogue text, not nearly all.
const QStringList kOnsets{
    QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("f"), QStringLiteral("g"),
    QStringLiteral("h"), QStringLiteral("j"), QStringLiteral("k"), QStringLiteral("l"), QStringLiteral("m"),
    QStringLiteral("n"), QStringLiteral("p"), QStringLiteral("r"), QStringLiteral("s"), QStringLiteral("t"),
    QStringLiteral("v"), QStringLiteral("w"), QStringLiteral("z"), QStringLiteral("br"), QStringLiteral("ch"),
    QStringLiteral("st"), QStringLiteral("tr"), QStringLiteral("gl"), QStringLiteral("pl"), QStringLiteral("sh"),
    QStringLiteral("th"), QStringLiteral("qu"), QStringLiteral("x"),
};
const QStringList kVowels{QStringLiteral("a"), QStringLiteral("e"), QStringLiteral("i"), QStringLiteral("o"),
                          QStringLiteral("u"), QStringLiteral("y"), QStringLiteral("ä"), QStringLiteral("é"),
                          QStringLiteral("ö"), QStringLiteral("ou"), QStringLiteral("ai")};
// The empty string stands twice among eight entries, so about a quarter of the syllables end in
// their vowel.
const QStringList kCodas{QString(), QString(), QStringLiteral("n"), QStringLiteral("r"), QStringLiteral("l"),
                         QStringLiteral("s"), QStringLiteral("x"), QStringLiteral("nd")};
const QStringList kGenres{QStringLiteral("Rock"), QStringLiteral("Jazz"), QStringLiteral("Electronic"),
                          QStringLiteral("Pop"), QStringLiteral("Classical"), QStringLiteral("Folk"),
                          QStringLiteral("Hip Hop"), QStringLiteral("Soul")};
// Repeated entries act as weights: an even pick gives lp three times in seven and cd twice.
const QStringList kFormats{QStringLiteral("lp"), QStringLiteral("lp"), QStringLiteral("lp"), QStringLiteral("inch7"),
                           QStringLiteral("doubleLp"), QStringLiteral("cd"), QStringLiteral("cd")};

// Deterministic words and ids from one seeded generator.
class Source {
public:
    explicit Source(std::uint32_t seed) : _random(seed) {}

    // Returns 0 to n - 1, so n must be positive; pick() therefore needs a list that isn't empty.
    int below(int n) { return int(_random.bounded(quint32(n))); }
    const QString &pick(const QStringList &list) { return list.at(below(int(list.size()))); }
    QString word()
    {
        QString w;
        const int count = 1 + below(3);
        for (int i = 0; i < count; ++i)
            w += pick(kOnsets) + pick(kVowels) + pick(kCodas);
        return w;
    }
    QString words(int count)
    {
        QStringList list;
        for (int i = 0; i < count; ++i) {
            QString w = word();
            w[0] = w[0].toUpper();
            list.append(w);
        }
        return list.join(QLatin1Char(' '));
    }
    // Pads to six digits, so up to 999,999 the ids sort as text in number order. No draw is made,
    // which lets later rows rebuild the id of an earlier one from its number.
    QString id(const char *kind, int n) const { return QStringLiteral("%1-%2").arg(QLatin1String(kind)).arg(n, 6, 10, QLatin1Char('0')); }

private:
    QRandomGenerator _random;
};

// For companions built field by field, which don't get their stamps from an insert() call.
template<typename Companion>
Companion synced(Companion record, qint64 time)
{
    record.createdAt = time;
    record.updatedAt = time;
    return record;
}

} // namespace

SyntheticCollection fillSyntheticCollection(DatabaseConnection &connection, int copies, std::uint32_t seed)
{
    // One generator serves the whole fill, so even the artist names depend on how many shelves
    // were drawn before them.
    Source source(seed);
    SyntheticCollection made;
    made.copies = copies;
    // Each count follows from the one before, rounded down but at least 1. For 50,000 copies this
    // gives 45,000 editions, 40,500 releases, 10,125 artists, 20 shelves and 400 compartments.
    made.editions = std::max(1, copies * 9 / 10);
    made.releases = std::max(1, made.editions * 9 / 10);
    made.artists = std::max(1, made.releases / 4);
    made.shelves = std::max(1, copies / 2500);
    made.compartments = made.shelves * 20;
    const qint64 start = 1'600'000'000'000;

    // One transaction covers all rows and the index, so a failure leaves no half-filled collection
    // and the inserts don't pay for a commit each.
    connection.transaction([&](DatabaseConnection &c) {
        for (int s = 0; s < made.shelves; ++s) {
            ShelvesCompanion shelf = ShelvesCompanion::insert(source.id("shelf", s), start, start, source.words(1));
            shelf.sortOrder = qint64(s);
            c.insert(shelf);
            // Numbers run on across shelves: k = 5 on shelf 2 is compartment 45. The factor 20
            // must agree with made.compartments, from which copies draw their place.
            for (int k = 0; k < 20; ++k) {
                CompartmentsCompanion compartment = CompartmentsCompanion::insert(
                    source.id("compartment", s * 20 + k), start, start, source.id("shelf", s),
                    QStringLiteral("Compartment %1").arg(QChar(u'A' + k)));
                compartment.sortOrder = qint64(k);
                c.insert(compartment);
            }
        }
        for (int a = 0; a < made.artists; ++a) {
            ArtistsCompanion artist = ArtistsCompanion::insert(source.id("artist", a), start, start, source.words(2));
            artist.nameNorm = normalizeName(artist.name.value());
            // Only the first word is kept, in lower case; repeats are removed once the fill is
            // done.
            made.vocabulary.append(artist.name.value().section(QLatin1Char(' '), 0, 0).toLower());
            c.insert(artist);
        }
        for (int r = 0; r < made.releases; ++r) {
            const int artist = source.below(made.artists);
            // Reads the name back rather than keeping all names in memory. The artists were
            // inserted earlier in this transaction, so the row is there.
            const QString artistName = c.selectValue(QStringLiteral("SELECT name FROM artists WHERE id = ?"),
                                                     {source.id("artist", artist)})
                                           .toString();
            ReleasesCompanion release = ReleasesCompanion::insert(source.id("release", r), start, start, source.words(1 + source.below(3)));
            release.artistDisplay = artistName;
            release.artistNorm = normalizeName(artistName);
            release.originalYear = qint64(1955 + source.below(70));
            release.genres = QStringList{kGenres.at(source.below(int(kGenres.size())))};
            release.titleNorm = normalizeText(release.title.value());
            made.vocabulary.append(release.title.value().section(QLatin1Char(' '), 0, 0).toLower());
            c.insert(release);
            ReleaseArtistsCompanion credit;
            credit.id = source.id("credit", r);
            credit.createdAt = start;
            credit.updatedAt = start;
            credit.releaseId = source.id("release", r);
            credit.artistId = source.id("artist", artist);
            c.insert(credit);
        }
        for (int e = 0; e < made.editions; ++e) {
            const QString editionId = source.id("edition", e);
            EditionsCompanion edition = synced(EditionsCompanion(), start);
            edition.id = editionId;
            // The first editions cover every release once, and the rest go to releases drawn at
            // random. At 50,000 copies, editions 40,500 to 44,999 are such extra ones.
            edition.releaseId = source.id("release", e < made.releases ? e : source.below(made.releases));
            const QString format = kFormats.at(source.below(int(kFormats.size())));
            edition.format = format;
            // The test is case-sensitive and fits the formats listed above; an added "doubleCd"
            // would be stored as vinyl.
            edition.mediaType = format.contains(QLatin1String("cd")) ? QStringLiteral("cd") : QStringLiteral("vinyl");
            edition.label = source.words(1) + QStringLiteral(" Records");
            edition.catalogNumber = QStringLiteral("QV-%1").arg(e);
            edition.catalogNumberNorm = normalizeCatalogNumber(edition.catalogNumber.value().value());
            edition.year = qint64(1960 + source.below(65));
            edition.country = source.below(2) ? QStringLiteral("Germany") : QStringLiteral("UK");
            c.insert(edition);
            // Edition 3 gets tracks 24 to 31. The 8 here must match the one used for made.tracks.
            for (int t = 0; t < 8; ++t)
                c.insert(TracksCompanion::insert(source.id("track", e * 8 + t), start, start, editionId, t, source.words(1 + source.below(3))));
            // The edition number in hexadecimal, padded to 64 characters, stands in as a distinct
            // image hash: edition 255 ends in "ff". No image file is written.
            c.insert(ImagesCompanion::insert(source.id("image", e), start, start, QStringLiteral("edition"), editionId,
                                             QString::number(e, 16).rightJustified(64, QLatin1Char('0'))));
        }
        made.tracks = made.editions * 8;
        made.images = made.editions;
        for (int k = 0; k < copies; ++k) {
            // As with releases, every edition gets one copy before any gets a second.
            const int edition = k < made.editions ? k : source.below(made.editions);
            // Creation times rise by one per copy, so ordering copies by them has no ties; the
            // other tables share one time.
            CopiesCompanion copy = CopiesCompanion::insert(source.id("copy", k), start + k, start, source.id("edition", edition));
            if (source.below(10) != 0) {
                copy.compartmentId = source.id("compartment", source.below(made.compartments));
                // Approximates a shelf position: with 20 compartments, copy 45 gets 3. Since the
                // compartment is drawn at random, positions within one can repeat or leave gaps.
                copy.position = qint64(1 + k / made.compartments);
            }
            copy.mediaCondition = QStringLiteral("veryGoodPlus");
            c.insert(copy);
        }
        // Runs after the last insert, so the index is built once over complete rows.
        SearchIndexer::rebuildAllIn(c);
    });
    made.vocabulary.removeDuplicates();
    return made;
}

MetadataRelease syntheticRelease(int n, std::uint32_t seed)
{
    // Each number has a generator of its own, so release n comes out the same whatever was made
    // before it. The multiplication wraps around in unsigned arithmetic.
    Source source(seed + std::uint32_t(n) * 7919u);
    MetadataRelease release;
    release.source = MetadataSource::discogs;
    release.title = source.words(1 + source.below(3));
    // One release in five, on average, has two credits; the join phrase then goes on the first
    // alone.
    const int credits = 1 + (source.below(5) == 0 ? 1 : 0);
    for (int i = 0; i < credits; ++i) {
        ArtistCredit credit;
        credit.name = source.words(2);
        credit.discogsId = 5'000'000 + qint64(source.below(200'000));
        if (i + 1 < credits)
            credit.joinPhrase = QStringLiteral("&");
        release.artists.append(credit);
    }
    release.year = 1960 + source.below(65);
    release.label = source.words(1) + QStringLiteral(" Records");
    release.catalogNumber = QStringLiteral("ADD-%1").arg(n);
    // "40" and eleven digits make 13: n = 7 gives 4000000000007. The last digit is part of the
    // number, not a computed check digit.
    release.barcode = QStringLiteral("40%1").arg(n, 11, 10, QLatin1Char('0'));
    const QString format = source.pick(kFormats);
    release.format = parseReleaseFormat(format);
    release.mediaType = mediaTypeOf(release.format);
    release.genres = QStringList{source.pick(kGenres)};
    // A braced list is evaluated from left to right, so the title is drawn before the number from
    // 120 to 419 that follows it.
    for (int t = 0; t < 8; ++t)
        release.tracks.append({QString::number(t + 1), source.words(1 + source.below(3)), 120 + source.below(300), {}});
    release.discogsReleaseId = 90'000'000 + qint64(n);
    // Numbers 10 and 11 both compute 80,000,005, but each draws for itself whether to carry it, so
    // a pair shares the id only when both draws succeed.
    if (source.below(3) == 0)
        release.discogsMasterId = 80'000'000 + qint64(n / 2); // every other pair shares its album
    return release;
}

SyntheticAddition syntheticAddition(const SyntheticCollection &made, int n, std::uint32_t seed, bool placed)
{
    // Drawn per release number, so additions made one call at a time spread like a batch.
    Source source(seed ^ std::uint32_t(n * 2654435761u));
    SyntheticAddition addition;
    // Without placement, or with no compartments in `made`, the copy stays out of any compartment
    // and nothing is drawn.
    if (placed && made.compartments > 0 && source.below(10) != 0)
        addition.draft.compartmentId = source.id("compartment", source.below(made.compartments));
    addition.draft.mediaCondition = Condition::veryGoodPlus;
    // Hexadecimal, so that it may name an image file; "ad" keeps it apart from the fill's hashes.
    addition.cover.hash = QStringLiteral("ad%1").arg(n, 62, 10, QLatin1Char('0'));
    addition.cover.dhash = n;
    return addition;
}

QList<AddedCopy> addThroughRepository(CollectionRepository &repository, const SyntheticCollection &made, int count,
                                      int firstIndex, std::uint32_t seed, bool placed)
{
    QList<AddedCopy> added;
    // firstIndex lets later calls continue the numbering: 100 with a count of 50 covers 100 to
    // 149. Overlapping ranges would produce the same release ids and cover hashes again.
    for (int n = firstIndex; n < firstIndex + count; ++n) {
        const SyntheticAddition addition = syntheticAddition(made, n, seed, placed);
        // waitFor runs an event loop until the addition has finished, so additions never overlap
        // and the results keep number order.
        added.append(QCoro::waitFor(repository.addToCollection(syntheticRelease(n, seed), addition.draft, {addition.cover})));
    }
    return added;
}

qint64 addRecordedHistory(DatabaseConnection &connection, const QString &device)
{
    const QList<const TableInfo *> &tables = AppDatabase::allTables();
    connection.transaction([&](DatabaseConnection &c) {
        for (qsizetype t = 0; t < tables.size(); ++t) {
            const TableInfo &table = *tables.at(t);
            // Skipped tables still use up their index t, which goes into the stamps below.
            if (!table.isSynchronised())
                continue;
            // The columns in the order a created row records them: its own, then the stamps.
            QStringList pairs;
            // The id is left out because the log keeps it as row_id; the three stamps are appended
            // after the loop to come last.
            for (const ColumnInfo &column : table.columns()) {
                if (column.name == QLatin1String("id") || column.name == QLatin1String("created_at")
                    || column.name == QLatin1String("updated_at") || column.name == QLatin1String("deleted"))
                    continue;
                // Yields a quoted key and then the column itself, such as 'name', "name", as
                // json_object expects them in turn.
                pairs.append(QStringLiteral("'%1', %2").arg(column.name, quoteIdentifier(column.name)));
            }
            pairs << QStringLiteral("'updated_at', updated_at") << QStringLiteral("'created_at', created_at")
                  << QStringLiteral("'deleted', deleted");
            // The insert below spaces rows 32 apart and adds the table index: with equal creation
            // times, row 1 of table 3 lands at +35 and row 2 of table 0 at +64. The printf format
            // is bound as a parameter, which keeps its percent signs out of the text that
            // QString::arg fills.
            const QString fields = QStringLiteral("json_object(%1)").arg(pairs.join(QStringLiteral(", ")));
            // One stamp per row: its creation time in the fixed-width form, tables interleaved.
            c.execute(QStringLiteral("INSERT INTO change_log (entity, row_id, fields, hlc, seen) "
                                     "SELECT ?, id, %1, printf(?, created_at + rowid * 32 + ?, 0, ?), '{}' "
                                     "FROM %2 ORDER BY rowid")
                          .arg(fields, quoteIdentifier(table.name())),
                      {table.name(), QStringLiteral("%015d-%05d-%s"), qint64(t), device});
            // json_each turns one log entry into a row per recorded field, so this must follow the
            // log insert. It reads all entries of the table, so the function expects a database
            // without earlier history.
            c.execute(QStringLiteral("INSERT INTO field_clocks (entity, row_id, field, hlc, device, seq, seen) "
                                     "SELECT l.entity, l.row_id, f.key, l.hlc, ?, l.seq, l.seen "
                                     "FROM change_log l, json_each(l.fields) f WHERE l.entity = ?"),
                      {device, table.name()});
        }
        // Without any field clock there is no highest stamp, and nothing is stored.
        if (const std::optional<Hlc> highest = StampHighWater::scanFieldClocks(c))
            StampHighWater::store(c, *highest);
    });
    // Counts the whole table after the commit, not just the clocks added here.
    return connection.selectValue(QStringLiteral("SELECT COUNT(*) FROM field_clocks")).toLongLong();
}

SyntheticDatabase &syntheticDatabase(int copies)
{
    static std::map<int, std::unique_ptr<SyntheticDatabase>> built;
    // The map holds pointers, so a returned reference stays valid when other sizes are added.
    std::unique_ptr<SyntheticDatabase> &entry = built[copies];
    if (!entry) {
        // The object must exist before the database opens, because its temporary folder supplies
        // the path.
        entry = std::make_unique<SyntheticDatabase>();
        entry->db = AppDatabase::open(entry->path());
        auto fill = [copies](DatabaseConnection &c) { return fillSyntheticCollection(c, copies); };
        // The fill runs with the default seed and is awaited, so callers never see a partly filled
        // database.
        entry->made = QCoro::waitFor(entry->db->run(std::move(fill)));
    }
    return *entry;
}

} // namespace quorvale::bench
