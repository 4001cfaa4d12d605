// The sortable copies kept beside the connection must always be what a read of the whole
// collection gives, whatever was written, undone, or written by someone else.
#include "shelf_fixture.h"

#include "data/db/database_connection.h"
#include "data/repositories/sortable_copy_cache.h"
#include "data/repositories/sorting_reads.h"
#include "data/sync/sync_transaction.h"
#include "domain/sorting/sorting_engine.h"

#include <QRandomGenerator>

#include <algorithm>
#include <stdexcept>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Compares what SortableCopyCache holds for a connection with a full read of the tables on that
// same connection. Both sides are gathered into a Seen, one through the cache and one through a
// new SortingEngine, and expectSame compares the two after evening out differences that do not
// count. CacheWorld supplies the seeded collection and a repeatable series of random writes, some
// of them in runs that fail. The tests differ in when the cache is first created and in who does
// the writing.
const QString K1 = QStringLiteral("k1");
const QString K2 = QStringLiteral("k2");

// The order of the copies is no part of the comparison, so both sides are sorted by copy id first.
QList<SortableCopy> byId(QList<SortableCopy> copies)
{
    std::sort(copies.begin(), copies.end(), [](const SortableCopy &a, const SortableCopy &b) { return a.copyId < b.copyId; });
    return copies;
}

// What the cache holds and what it says of every artist, beside the same from a full read.
struct Seen {
    QList<SortableCopy> copies;
    QHash<QString, ArtistGenreInfo> artists;
};

Seen fromCache(DatabaseConnection &c)
{
    const SortingConfig config = SortingReads::config(c);
    SortableCopyCache &cache = SortableCopyCache::of(c);
    Seen seen{byId(cache.all()), {}};
    // The artist keys come from a fresh read, not from the cache, so an artist the cache has
    // missed is still asked for. Copies sharing an artist merely insert the same key again.
    for (const SortableCopy &copy : SortingReads::sortableCopies(c)) {
        // An artist without an analysis is left out, which then shows up as a difference in the
        // number of artists.
        if (const std::optional<ArtistGenreInfo> info = cache.analysedArtist(config, copy.artistKey()))
            seen.artists.insert(copy.artistKey(), *info);
    }
    return seen;
}

Seen fromFullRead(DatabaseConnection &c)
{
    const QList<SortableCopy> copies = SortingReads::sortableCopies(c);
    // The engine analyses the whole collection from scratch, giving the reference for what the
    // cache says of single artists.
    const SortingEngine engine(SortingReads::config(c), copies);
    QHash<QString, ArtistGenreInfo> artists;
    for (const auto &[key, info] : engine.artists())
        artists.insert(key, info);
    return {byId(copies), artists};
}

// Artist names differ in what the analysis keeps of them (the first copy met); the rest must agree.
void expectSame(const Seen &cached, const Seen &read, int step)
{
    ASSERT_EQ(cached.copies, read.copies) << "step " << step;
    // With equal counts, looking up each key of the full read is enough: an extra artist on the
    // cached side would mean that another one is missing.
    ASSERT_EQ(cached.artists.keys().size(), read.artists.size()) << "step " << step;
    for (auto it = read.artists.cbegin(); it != read.artists.cend(); ++it) {
        ArtistGenreInfo expected = it.value();
        // A missing key gives a default-constructed value here, which the comparison below then
        // reports under that artist's key.
        ArtistGenreInfo got = cached.artists.value(it.key());
        expected.artistName = got.artistName = QString();
        // The order of the release counts may depend on the order in which copies were met, so
        // both lists are sorted before comparing.
        std::sort(expected.releaseCounts.begin(), expected.releaseCounts.end());
        std::sort(got.releaseCounts.begin(), got.releaseCounts.end());
        ASSERT_EQ(got, expected) << "step " << step << ", artist " << it.key().toStdString();
    }
}

struct CacheWorld : ShelfWorld {
    // The fixed seed makes the series of writes the same in each run, so a failing step number can
    // be reproduced.
    QRandomGenerator random{1234};
    int step = 0;
    QStringList copies, editions, releases, artists;

    // Mixes the cases that sorting tells apart. c0 and c8 are by Various Artists and c4 by Nobody,
    // the others are credited to one of three artists; the tags rotate through Rock, Jazz,
    // Soundtrack and none. Copies whose number is a multiple of three stay unplaced, the rest use
    // their number as position, so c1 is at 1 in k1.
    void seed()
    {
        twoCompartments(QStringLiteral("genreArtistYear"));
        write("main_genres", "g-jazz", {{"name", "Jazz"}, {"sort_order", 0}});
        write("main_genres", "g-rock", {{"name", "Rock"}, {"sort_order", 1}});
        for (const char *artist : {"Miles", "Zappa", "Abba"})
            write("artists", artist, {{"name", artist}, {"sort_name", artist}});
        const QStringList tags[] = {{"Rock"}, {"Jazz"}, {"Soundtrack"}, {}};
        for (int i = 0; i < 12; ++i) {
            SeedCopy copy(QStringLiteral("c%1").arg(i));
            if (i % 4)
                copy.credited(QStringList{"Miles", "Zappa", "Abba"}.at(i % 3));
            else
                copy.by(i % 8 ? QStringLiteral("Nobody") : QStringLiteral("Various Artists"));
            copy.tagged(tags[i % 4]).from(1960 + i);
            if (i % 3)
                copy.in(i % 2 ? K1 : K2, i);
            this->copy(copy);
        }
        copies = rows("SELECT id FROM copies ORDER BY id");
        editions = rows("SELECT id FROM editions ORDER BY id");
        releases = rows("SELECT id FROM releases ORDER BY id");
        // Nobody-id is not among the three artists written above, so a credit may also name an
        // artist this seed did not write.
        artists = {"Miles", "Zappa", "Abba", "Nobody-id"};
    }

    // The list must not be empty, as there would be no index to draw.
    QString any(const QStringList &ids) { return ids.at(random.bounded(int(ids.size()))); }
    // Gives the value two times out of three and null otherwise, so columns are cleared as well as
    // set.
    QVariant maybe(const QVariant &value) { return random.bounded(3) ? value : QVariant(); }

    void randomWrite()
    {
        const QString mark = QString::number(++step);
        const QString copy = any(copies), edition = any(editions), release = any(releases), artist = any(artists);
        // Read anew on each call, because earlier steps add credits. Deleted ones are included, so
        // a later write can bring them back.
        const QStringList credits = rows("SELECT id FROM release_artists ORDER BY id");
        const QString tag = random.bounded(2) ? QStringLiteral("Jazz") : QStringLiteral("Rock");
        const QString genre = random.bounded(2) ? QStringLiteral("g-jazz") : QStringLiteral("g-rock");
        // All the rows are built on each call, though at most one is written. Where deleted is
        // drawn from three, it is set one time in three and otherwise cleared, which revives rows
        // deleted earlier.
        const struct {
            QString table;
            QString id;
            ColumnValues values;
        } writes[] = {
            {"copies", copy, {{"compartment_id", maybe(random.bounded(2) ? K1 : K2)}}},
            {"copies", copy, {{"position", maybe(random.bounded(20))}}},
            {"copies", copy, {{"edition_id", edition}, {"rating", random.bounded(6)}}},
            {"copies", copy, {{"deleted", qint64(random.bounded(3) == 0)}}},
            {"editions", edition, {{"release_id", release}, {"year", 1950 + random.bounded(50)}}},
            {"editions", edition, {{"deleted", qint64(random.bounded(3) == 0)}, {"label", "L" + mark}}},
            {"releases", release, {{"title", "T" + mark}, {"genres", StringListConverter::toSql({tag})}}},
            {"releases", release, {{"deleted", qint64(random.bounded(3) == 0)}, {"compilation", maybe(random.bounded(2) == 1)}}},
            {"release_artists", "ra-" + mark, {{"release_id", release}, {"artist_id", artist}, {"position", random.bounded(3) - 1}}},
            {"release_artists", any(credits), {{"deleted", qint64(random.bounded(2))}, {"artist_id", artist}}},
            {"artists", artist, {{"sort_name", "S" + mark}, {"main_genre_id", maybe(genre)}, {"name", "A" + mark}}},
            {"artists", artist, {{"deleted", qint64(random.bounded(3) == 0)}, {"name", "N" + mark}}},
            {"synced_prefs", "sorting.soundtracksAsCompilations", {{"value", random.bounded(2) ? "true" : "false"}}},
        };
        // The bound is one more than the 13 rows: 0 to 12 pick a row, and 13 stands for a run that
        // fails.
        const int kind = random.bounded(int(std::size(writes)) + 1);
        if (kind == int(std::size(writes)))
            return failingRun(mark);
        write(writes[kind].table, writes[kind].id, writes[kind].values);
    }

    // Writes that the cache has already taken in when the run fails.
    void failingRun(const QString &mark)
    {
        const QString copy = any(copies);
        const QString release = any(releases);
        // Sometimes the cache has to read everything inside the failing run.
        const bool readAgain = random.bounded(2);
        auto work = [&](SyncTransaction &t) {
            t.writeFields("copies", copy, {{"position", 99}});
            // Announces a change to copies without saying which rows changed, between two writes
            // of the same run.
            if (readAgain)
                t.connection().notifyUpdates({QStringLiteral("copies")});
            t.writeFields("releases", release, {{"title", "Undone " + mark}});
            t.writeFields("copies", QStringLiteral("new-") + mark, {{"edition_id", any(editions)}, {"compartment_id", K1}});
            SortableCopyCache::of(t.connection());
            throw std::runtime_error("undone");
        };
        EXPECT_THROW(await(writer.run(std::move(work))), std::runtime_error);
    }

    void expectCacheMatches(int at)
    {
        // Both reads are made in one job on the same connection, so they look at the same state of
        // the file.
        auto compare = [at](DatabaseConnection &c) { expectSame(fromCache(c), fromFullRead(c), at); };
        await(db->run(std::move(compare)));
    }
};

} // namespace

TEST(SortableCopyCacheTest, EveryWriteLeavesItEqualToAFullRead)
{
    CacheWorld w;
    w.seed();
    // Step -1 stands for the seeded state. This check also creates the cache, so the writes that
    // follow have to be worked into it.
    w.expectCacheMatches(-1);
    for (int i = 0; i < 300; ++i) {
        w.randomWrite();
        w.expectCacheMatches(i);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

TEST(SortableCopyCacheTest, WritesMadeElsewhereAreReadAgain)
{
    CacheWorld w;
    w.seed();
    // Without a filled cache, the read after the foreign write would find the new title in any
    // case and prove nothing.
    w.expectCacheMatches(-1);
    // Another connection on the same file.
    {
        DatabaseConnection other(w.folder.file(QStringLiteral("quorvale.sqlite")));
        other.execute(QStringLiteral("UPDATE releases SET title = 'Elsewhere' WHERE id = 'r-c1'"));
    }
    w.expectCacheMatches(0);
}

TEST(SortableCopyCacheTest, AFirstReadInsideARunThatFailsKeepsNothingOfIt)
{
    CacheWorld w;
    w.seed();
    // The cache does not exist yet: the run's earlier writes were never handed to it.
    auto work = [](SyncTransaction &t) {
        t.writeFields("copies", "c1", {{"compartment_id", K2}, {"position", 42}});
        t.writeFields("releases", "r-c2", {{"title", "Undone"}});
        // Creates the cache from rows that are not committed, with c1 at 42 in k2. After the
        // rollback it must be back at 1 in k1, as seeded.
        SortableCopyCache::of(t.connection());
        throw std::runtime_error("undone");
    };
    EXPECT_THROW(await(w.writer.run(std::move(work))), std::runtime_error);
    w.expectCacheMatches(0);
}
