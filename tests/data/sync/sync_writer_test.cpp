// Local writes through the writer: exact rows, change-log entries and field clocks.
#include "sync_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// The device id is also the node part of every stamp the device makes and the device column of its
// field clocks, so the expected rows below are built from it.
const QString A = QStringLiteral("aaaa");

// Binds the id to the single placeholder of the query and gives the first row joined by "|". It
// serves editions and tracks as well as releases. With no match the result is an empty text, which
// differs from each expected row, so a missing row fails the comparison.
QString releaseRow(const QString &sql, SyncDevice &device, const QString &id)
{
    const QStringList found = device.rows(sql, {id});
    return found.isEmpty() ? QString() : found.first();
}

// Records the editions handed to the index rebuild, and what the change log held at that moment.
struct RecordingIndex {
    // One sorted list per rebuild. It lives in plain memory, so a database rollback does not take
    // a call back; tests use that to tell whether the rebuild was reached.
    QList<QStringList> calls;
    QList<qint64> logSizes;
    // When set, the rebuild throws after it has recorded the call and inserted its rows.
    bool fail = false;

    // The rebuild lambda captures this object, so the recorder has to stay alive and in place for
    // as long as the writer may run. Only the rebuild step is replaced: which editions a write
    // affects, and which columns matter, is still decided by the real search index.
    EditionIndexing indexing()
    {
        return EditionIndexing{
            EditionIndexing::searchIndex().affectedEditions,
            [this](DatabaseConnection &c, const QStringList &ids) {
                // Sorted so that a test compares which editions were handed over and not their
                // order.
                QStringList sorted = ids;
                sorted.sort();
                calls.append(sorted);
                // Read over the connection of the running transaction, so entries that are not yet
                // committed are counted too.
                logSizes.append(c.selectValue(QStringLiteral("SELECT COUNT(*) FROM change_log")).toLongLong());
                // Leaves a trace in the database, so that a test can see whether a rollback also
                // removes what the rebuild wrote.
                for (const QString &id : ids)
                    c.execute(QStringLiteral("INSERT INTO search_index (edition_id, body) VALUES (?, ?)"), {id, id});
                if (fail)
                    throw std::runtime_error("index refresh failed");
            },
            EditionIndexing::searchIndex().changesDocuments,
        };
    }
};

} // namespace

// The wall clock is moved by hand before each step, so every entry can be traced to its write.
// Five writes change something and take seq 1 to 5; the two that return false, at 3000 and 5000,
// leave neither an entry nor a gap.
TEST(SyncWriterTest, ScriptedWritesLeaveExactLogClocksAndRows)
{
    SyncDevice d(A);
    // Creation: caller's columns in order, then updated_at, created_at, deleted.
    EXPECT_TRUE(d.write(QStringLiteral("releases"), QStringLiteral("r1"),
                        {{QStringLiteral("title"), QStringLiteral("Blue")},
                         {QStringLiteral("artist_display"), QStringLiteral("Mo")},
                         {QStringLiteral("compilation"), true}}));
    d.wall = 2000;
    // A caller's created_at is taken for a new row; id, unknown columns and updated_at are not.
    EXPECT_TRUE(d.write(QStringLiteral("editions"), QStringLiteral("e1"),
                        {{QStringLiteral("id"), QStringLiteral("other")},
                         {QStringLiteral("release_id"), QStringLiteral("r1")},
                         {QStringLiteral("no_such_column"), 5},
                         {QStringLiteral("updated_at"), 7},
                         {QStringLiteral("created_at"), 1500},
                         {QStringLiteral("year"), 1999}}));
    // If the refused write stamped anything, the next one would not get counter 0 at 3000, nor seq
    // 3.
    d.wall = 3000;
    // Nothing changes: same text, 1999 given as a real, created_at of an existing row.
    EXPECT_FALSE(d.write(QStringLiteral("editions"), QStringLiteral("e1"),
                         {{QStringLiteral("year"), 1999.0},
                          {QStringLiteral("release_id"), QStringLiteral("r1")},
                          {QStringLiteral("created_at"), 99}}));
    // Only the columns that change are written.
    EXPECT_TRUE(d.write(QStringLiteral("editions"), QStringLiteral("e1"),
                        {{QStringLiteral("year"), 1999}, {QStringLiteral("label"), QStringLiteral("Blue Note")}}));
    // Both writes of this step happen at wall time 4000, so only the counter separates their
    // stamps: the track gets (4000, 0) and the deletion (4000, 1).
    d.wall = 4000;
    // Nested runs share the outer transaction; a new row's non-positive created_at is replaced.
    const bool nested = await(d.writer.run([](SyncTransaction &t) {
        t.writeFields(QStringLiteral("tracks"), QStringLiteral("t1"),
                      {{QStringLiteral("edition_id"), QStringLiteral("e1")},
                       {QStringLiteral("sort_index"), 0},
                       {QStringLiteral("title"), QStringLiteral("So What")},
                       {QStringLiteral("created_at"), 0}});
        // The result of the inner body comes back through both runs, so nested is true because the
        // deletion changed the row.
        return t.run([](SyncTransaction &inner) {
            return inner.softDelete(QStringLiteral("releases"), QStringLiteral("r1"));
        });
    }));
    EXPECT_TRUE(nested);
    d.wall = 5000;
    // The release has been deleted since 4000. Deleting it again changes nothing, so updated_at
    // stays at 4000 and the log ends at seq 5.
    EXPECT_FALSE(await(d.writer.softDelete(QStringLiteral("releases"), QStringLiteral("r1"))));

    // The order of the keys inside fields is part of the expectation. An entry for an existing row
    // holds only the changed columns and updated_at, as in entry 3; created_at is logged only when
    // the row is created. The boolean true appears as 1.
    EXPECT_EQ(d.changeLog(),
              QStringList({
                  "1|releases|r1|{\"title\":\"Blue\",\"artist_display\":\"Mo\",\"compilation\":1,\"updated_at\":1000,"
                  "\"created_at\":1000,\"deleted\":0}|" + stamp(1000, 0, A) + "|{}",
                  "2|editions|e1|{\"release_id\":\"r1\",\"year\":1999,\"updated_at\":2000,\"created_at\":1500,"
                  "\"deleted\":0}|" + stamp(2000, 0, A) + "|{}",
                  "3|editions|e1|{\"label\":\"Blue Note\",\"updated_at\":3000}|" + stamp(3000, 0, A) + "|{}",
                  "4|tracks|t1|{\"edition_id\":\"e1\",\"sort_index\":0,\"title\":\"So What\",\"updated_at\":4000,"
                  "\"created_at\":4000,\"deleted\":0}|" + stamp(4000, 0, A) + "|{}",
                  "5|releases|r1|{\"deleted\":1,\"updated_at\":4000}|" + stamp(4000, 1, A) + "|{}",
              }));
    // Device and seen are the same for each expected clock, because every write comes from this
    // device and no cursor was loaded.
    auto clock = [&](const QString &entity, const QString &row, const QString &field, const QString &hlc, int seq) {
        return entity + "|" + row + "|" + field + "|" + hlc + "|" + A + "|" + QString::number(seq) + "|{}";
    };
    // There is one clock per field, and it names the last write that changed this field. For e1,
    // label and updated_at point to entry 3 while year stays at entry 2, since writing 1999 again
    // did not count. For r1, only deleted and updated_at moved on to entry 5.
    EXPECT_EQ(d.fieldClocks(), QStringList({
                                   clock("editions", "e1", "created_at", stamp(2000, 0, A), 2),
                                   clock("editions", "e1", "deleted", stamp(2000, 0, A), 2),
                                   clock("editions", "e1", "label", stamp(3000, 0, A), 3),
                                   clock("editions", "e1", "release_id", stamp(2000, 0, A), 2),
                                   clock("editions", "e1", "updated_at", stamp(3000, 0, A), 3),
                                   clock("editions", "e1", "year", stamp(2000, 0, A), 2),
                                   clock("releases", "r1", "artist_display", stamp(1000, 0, A), 1),
                                   clock("releases", "r1", "compilation", stamp(1000, 0, A), 1),
                                   clock("releases", "r1", "created_at", stamp(1000, 0, A), 1),
                                   clock("releases", "r1", "deleted", stamp(4000, 1, A), 5),
                                   clock("releases", "r1", "title", stamp(1000, 0, A), 1),
                                   clock("releases", "r1", "updated_at", stamp(4000, 1, A), 5),
                                   clock("tracks", "t1", "created_at", stamp(4000, 0, A), 4),
                                   clock("tracks", "t1", "deleted", stamp(4000, 0, A), 4),
                                   clock("tracks", "t1", "edition_id", stamp(4000, 0, A), 4),
                                   clock("tracks", "t1", "sort_index", stamp(4000, 0, A), 4),
                                   clock("tracks", "t1", "title", stamp(4000, 0, A), 4),
                                   clock("tracks", "t1", "updated_at", stamp(4000, 0, A), 4),
                               }));
    // No write named genres, so its [] is a value the row got without an entry in the log. The
    // same holds for media_type of the edition below.
    EXPECT_EQ(releaseRow(QStringLiteral("SELECT id, created_at, updated_at, deleted, title, artist_display, "
                                        "compilation, genres FROM releases WHERE id = ?"),
                         d, QStringLiteral("r1")),
              QStringLiteral("r1|1000|4000|1|Blue|Mo|1|[]"));
    // The caller's created_at 1500 was kept, while its updated_at 7 gave way to the wall time,
    // first 2000 and then 3000.
    EXPECT_EQ(releaseRow(QStringLiteral("SELECT id, created_at, updated_at, deleted, release_id, year, label, "
                                        "media_type FROM editions WHERE id = ?"),
                         d, QStringLiteral("e1")),
              QStringLiteral("e1|1500|3000|0|r1|1999|Blue Note|vinyl"));
    EXPECT_EQ(releaseRow(QStringLiteral("SELECT id, created_at, updated_at, deleted, edition_id, sort_index, title "
                                        "FROM tracks WHERE id = ?"),
                         d, QStringLiteral("t1")),
              QStringLiteral("t1|4000|4000|0|e1|0|So What"));
}

// The writer keeps the seen map in memory and puts it into each entry and field clock. Rows added
// to sync_cursors take effect only after loadSeen, so whoever moves a cursor has to reload before
// the next write.
TEST(SyncWriterTest, WritesCarryTheLoadedSeenMap)
{
    SyncDevice d(A);
    // Inserted behind the writer's back and with cccc first. The expected JSON lists bbbb first,
    // so the text does not depend on the order of the rows.
    await(d.db->execute(QStringLiteral("INSERT INTO sync_cursors (device, last_seq) VALUES ('cccc', 4), ('bbbb', 12)")));
    EXPECT_TRUE(d.write(QStringLiteral("shelves"), QStringLiteral("s1"), {{QStringLiteral("name"), QStringLiteral("Hall")}}));
    // The cursors are in the table already, but the map was last loaded when the device was set
    // up, with the table still empty.
    EXPECT_EQ(d.rows(QStringLiteral("SELECT seen FROM change_log")), QStringList({"{}"}));
    await(d.writer.loadSeen());
    EXPECT_EQ(d.writer.seen(), SeenMap({{QStringLiteral("bbbb"), 12}, {QStringLiteral("cccc"), 4}}));
    // The name has to differ from the first one, or the write would be skipped and there would be
    // no entry 2.
    EXPECT_TRUE(d.write(QStringLiteral("shelves"), QStringLiteral("s1"), {{QStringLiteral("name"), QStringLiteral("Hallway")}}));
    EXPECT_EQ(d.rows(QStringLiteral("SELECT seen FROM change_log WHERE seq = 2")),
              QStringList({"{\"bbbb\":12,\"cccc\":4}"}));
    // Entry 2 set the clocks of name and updated_at; DISTINCT folds them into one line, which also
    // proves that they carry the same map.
    EXPECT_EQ(d.rows(QStringLiteral("SELECT DISTINCT seen FROM field_clocks WHERE seq = 2")),
              QStringList({"{\"bbbb\":12,\"cccc\":4}"}));
}

// A slot that was not set is left out of the write, while a slot set to null is written as null.
// Mixing the two up would either lose a cleared value or overwrite columns the caller did not
// mention.
TEST(SyncWriterTest, UpsertWritesTheRecordsPresentSlots)
{
    SyncDevice d(A);
    ShelvesCompanion shelf;
    shelf.id = QStringLiteral("s1");
    shelf.name = QStringLiteral("Study");
    // The outer optional is present and the inner one is empty: room is to be written, as NULL.
    shelf.room = std::optional<QString>(std::nullopt);
    EXPECT_TRUE(await(d.writer.upsert(shelf)));
    EXPECT_EQ(d.rows(QStringLiteral("SELECT fields FROM change_log")),
              QStringList({"{\"name\":\"Study\",\"room\":null,\"updated_at\":1000,\"created_at\":1000,\"deleted\":0}"}));
    // The same record again matches the stored row, the NULL in room included, so nothing is
    // written.
    EXPECT_FALSE(await(d.writer.upsert(shelf)));

    ShelvesCompanion anonymous;
    anonymous.name = QStringLiteral("Nowhere");
    // Caught by hand instead of with EXPECT_THROW, because the message is checked as well.
    try {
        await(d.writer.upsert(anonymous));
        FAIL() << "a record without id was written";
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "Row for shelves has no id");
    }
}

TEST(SyncWriterTest, UnknownTableAndFailedStatementsWriteNothing)
{
    SyncDevice d(A);
    try {
        d.write(QStringLiteral("records"), QStringLiteral("x"), {{QStringLiteral("title"), QStringLiteral("T")}});
        FAIL() << "an unknown table was written";
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "Unknown table records");
    }
    // A new track without its required title fails in SQLite: no row, entry or clock remains.
    EXPECT_THROW(d.write(QStringLiteral("tracks"), QStringLiteral("t1"), {{QStringLiteral("edition_id"), QStringLiteral("e1")}}),
                 DatabaseError);
    // Covers both failures above: the refused table name and the insert that SQLite rejected.
    EXPECT_TRUE(d.changeLog().isEmpty());
    EXPECT_TRUE(d.fieldClocks().isEmpty());
    EXPECT_TRUE(d.rows(QStringLiteral("SELECT id FROM tracks")).isEmpty());
}

TEST(SyncWriterTest, FailingNestedWriteRollsBackTheWholeRun)
{
    SyncDevice d(A);
    RecordingIndex index;
    // Set before the first write, so that the creation of e0 is recorded as call number one.
    d.writer.setEditionIndexing(index.indexing());
    // Committed on its own, so the failing run below has an older row to change as well as new
    // rows to add.
    d.write(QStringLiteral("editions"), QStringLiteral("e0"), {{QStringLiteral("release_id"), QStringLiteral("r0")}});
    ASSERT_EQ(index.calls, QList<QStringList>({{"e0"}}));
    const QStringList logBefore = d.changeLog();
    const QStringList clocksBefore = d.fieldClocks();

    EXPECT_THROW(await(d.writer.run([](SyncTransaction &t) {
                     t.writeFields(QStringLiteral("editions"), QStringLiteral("e1"),
                                   {{QStringLiteral("release_id"), QStringLiteral("r1")}});
                     // Changes a row that existed before the run. The NULL year expected at the
                     // end shows that updates are undone along with inserts.
                     t.writeFields(QStringLiteral("editions"), QStringLiteral("e0"),
                                   {{QStringLiteral("year"), 1970}});
                     // Nothing catches the exception of the inner run, so it passes through the
                     // outer body and undoes that run as well.
                     t.run([](SyncTransaction &inner) {
                         inner.writeFields(QStringLiteral("editions"), QStringLiteral("e2"),
                                           {{QStringLiteral("release_id"), QStringLiteral("r1")}});
                         // No title: the insert fails.
                         inner.writeFields(QStringLiteral("tracks"), QStringLiteral("t1"),
                                           {{QStringLiteral("edition_id"), QStringLiteral("e2")}});
                     });
                 })),
                 DatabaseError);
    EXPECT_EQ(d.changeLog(), logBefore);
    EXPECT_EQ(d.fieldClocks(), clocksBefore);
    EXPECT_EQ(d.rows(QStringLiteral("SELECT id, year FROM editions")), QStringList({"e0|NULL"}));
    // The one entry left comes from the committed write of e0.
    EXPECT_EQ(d.rows(QStringLiteral("SELECT edition_id FROM search_index")), QStringList({"e0"}));
    // The count is still 1: a body that throws ends the run before the rebuild is called.
    EXPECT_EQ(index.calls.size(), 1);

    // The next run starts clean: only what it touched is reindexed.
    d.write(QStringLiteral("editions"), QStringLiteral("e3"), {{QStringLiteral("release_id"), QStringLiteral("r3")}});
    EXPECT_EQ(index.calls.last(), QStringList({"e3"}));
}

// A rebuild depends on which columns changed, not only on the table. Position, condition and
// rating leave the count at 1; seller, compartment and deletion each add one, which makes 4.
TEST(SyncWriterTest, WritesOfCopyColumnsNoDocumentReadsRebuildNothing)
{
    SyncDevice d(A);
    RecordingIndex index;
    d.writer.setEditionIndexing(index.indexing());
    const QString copies = QStringLiteral("copies");
    // Creating a copy hands over the edition named in its edition_id, and no row for that edition
    // has to exist.
    d.write(copies, QStringLiteral("c1"), {{QStringLiteral("edition_id"), QStringLiteral("e1")}});
    ASSERT_EQ(index.calls, QList<QStringList>({{"e1"}}));
    // Both columns are of the kind that needs no rebuild. One column that does in the same write
    // would be enough to cause it.
    d.write(copies, QStringLiteral("c1"), {{QStringLiteral("position"), 3}, {QStringLiteral("media_condition"), QStringLiteral("mint")}});
    d.write(copies, QStringLiteral("c1"), {{QStringLiteral("rating"), 4}});
    EXPECT_EQ(index.calls.size(), 1);
    // Texts a search finds a record by, and the place it stands in, do rebuild its document.
    d.write(copies, QStringLiteral("c1"), {{QStringLiteral("seller"), QStringLiteral("Flea market")}});
    d.write(copies, QStringLiteral("c1"), {{QStringLiteral("compartment_id"), QStringLiteral("k1")}});
    // Here deleted is written as an ordinary column and still leads to a rebuild, because a
    // deletion changes what a search may find.
    d.write(copies, QStringLiteral("c1"), {{QStringLiteral("deleted"), 1}});
    EXPECT_EQ(index.calls.size(), 4);
}

// An inner run can be undone on its own if its exception is caught inside the outer body. The
// outer run then goes on and commits what was written before and after it.
TEST(SyncWriterTest, CaughtNestedFailureUndoesOnlyTheInnerRun)
{
    SyncDevice d(A);
    RecordingIndex index;
    d.writer.setEditionIndexing(index.indexing());
    await(d.writer.run([](SyncTransaction &t) {
        t.writeFields(QStringLiteral("editions"), QStringLiteral("e1"), {{QStringLiteral("release_id"), QStringLiteral("r1")}});
        // The catch has to sit inside the outer body; an exception that left this body would undo
        // e1 too.
        try {
            t.run([](SyncTransaction &inner) {
                inner.writeFields(QStringLiteral("editions"), QStringLiteral("e2"), {{QStringLiteral("release_id"), QStringLiteral("r1")}});
                throw std::runtime_error("changed my mind");
            });
        } catch (const std::runtime_error &) {
        }
        t.writeFields(QStringLiteral("editions"), QStringLiteral("e3"), {{QStringLiteral("release_id"), QStringLiteral("r1")}});
    }));
    // The entry of e2 went away together with its row, so peers do not hear of it.
    EXPECT_EQ(d.rows(QStringLiteral("SELECT row_id FROM change_log ORDER BY seq")), QStringList({"e1", "e3"}));
    EXPECT_EQ(d.rows(QStringLiteral("SELECT id FROM editions ORDER BY id")), QStringList({"e1", "e3"}));
    // The index is rebuilt once, after the whole body, for every edition it touched.
    ASSERT_EQ(index.calls.size(), 1);
    // The rebuild saw two entries, those of e1 and e3. It therefore ran after the last write of
    // the body and after e2 had been undone.
    EXPECT_EQ(index.logSizes, QList<qint64>({2}));
    // e2 is still in the list: undoing the inner run does not take an edition off the list of
    // those to rebuild. A rebuild has to cope with ids that have no row.
    EXPECT_EQ(index.calls.first(), QStringList({"e1", "e2", "e3"}));
}

// The rebuild belongs to the same transaction as the write. If it fails, the write fails with it,
// so rows and search documents cannot drift apart.
TEST(SyncWriterTest, FailingIndexRefreshRollsBackTheRun)
{
    SyncDevice d(A);
    RecordingIndex index;
    index.fail = true;
    d.writer.setEditionIndexing(index.indexing());
    EXPECT_THROW(d.write(QStringLiteral("editions"), QStringLiteral("e1"), {{QStringLiteral("release_id"), QStringLiteral("r1")}}),
                 std::runtime_error);
    // Shows that the failure came from the rebuild itself and that the write had got that far.
    EXPECT_EQ(index.calls.size(), 1);
    EXPECT_TRUE(d.changeLog().isEmpty());
    EXPECT_TRUE(d.fieldClocks().isEmpty());
    EXPECT_TRUE(d.rows(QStringLiteral("SELECT id FROM editions")).isEmpty());
    // The recorder inserted e1 before it threw, so an empty table means that this insert was
    // rolled back too.
    EXPECT_TRUE(d.rows(QStringLiteral("SELECT edition_id FROM search_index")).isEmpty());
}

// Two writes in one run give one notification, not one for each row.
TEST(SyncWriterTest, WatchersHearOfTheWriteAfterCommit)
{
    SyncDevice d(A);
    int heard = 0;
    d.db->watch({QStringLiteral("change_log")}, d.db.get(), [&] { ++heard; });
    await(d.writer.run([&](SyncTransaction &t) {
        t.writeFields(QStringLiteral("shelves"), QStringLiteral("s1"), {{QStringLiteral("name"), QStringLiteral("A")}});
        t.writeFields(QStringLiteral("shelves"), QStringLiteral("s2"), {{QStringLiteral("name"), QStringLiteral("B")}});
    }));
    // Lets pending notifications arrive before the count is read, so a second one would show as
    // well.
    processEvents();
    EXPECT_EQ(heard, 1);
}

// No recorder is set here, so the writer's own search index is at work. The search gives edition
// ids, although the words come from the release title.
TEST(SyncWriterTest, SearchDocumentsFollowLocalAndReceivedWrites)
{
    SyncDevice a(A);
    SyncDevice b(QStringLiteral("bbbb"));
    await(a.writer.run([](SyncTransaction &t) {
        t.writeFields(QStringLiteral("releases"), QStringLiteral("r1"), {{QStringLiteral("title"), QStringLiteral("Blue Lake")}});
        t.writeFields(QStringLiteral("editions"), QStringLiteral("e1"), {{QStringLiteral("release_id"), QStringLiteral("r1")}});
    }));
    auto search = [](SyncDevice &d, const char *text) { return await(d.writer.searchIndexer().search(QString::fromUtf8(text))); };
    EXPECT_EQ(search(a, "blue lake"), QStringList({"e1"}));

    // A failing run that renamed the release leaves the old document.
    EXPECT_THROW(await(a.writer.run([](SyncTransaction &t) {
                     // The rename itself is valid. It is undone because the track in the inner run
                     // has no title and its insert fails.
                     t.writeFields(QStringLiteral("releases"), QStringLiteral("r1"), {{QStringLiteral("title"), QStringLiteral("Red Sea")}});
                     t.run([](SyncTransaction &inner) {
                         inner.writeFields(QStringLiteral("tracks"), QStringLiteral("t1"), {{QStringLiteral("edition_id"), QStringLiteral("e1")}});
                     });
                 })),
                 DatabaseError);
    EXPECT_EQ(search(a, "blue"), QStringList({"e1"}));
    EXPECT_TRUE(search(a, "red").isEmpty());

    // Received rows are indexed too, also when a change to the release touches the edition.
    b.receiveFrom(a);
    EXPECT_EQ(search(b, "lake"), QStringList({"e1"}));
    // Gives the rename a later stamp than the first title, so it wins when the other device merges
    // it.
    a.wall = 2000;
    a.write(QStringLiteral("releases"), QStringLiteral("r1"), {{QStringLiteral("title"), QStringLiteral("Red Sea")}});
    // The cursor stored by the first exchange lets only the rename through. No entry for the
    // edition comes with it, so its document has to be found by way of the release.
    b.receiveFrom(a);
    EXPECT_EQ(search(b, "red sea"), QStringList({"e1"}));
    EXPECT_TRUE(search(b, "lake").isEmpty());

    // Deleting only marks the edition, yet its document no longer answers a search.
    EXPECT_TRUE(await(a.writer.softDelete(QStringLiteral("editions"), QStringLiteral("e1"))));
    EXPECT_TRUE(search(a, "red").isEmpty());
}

// The highest stamp is stored in app_settings by the same transaction that writes the field
// clocks, so the two are kept or undone together.
TEST(SyncWriterTest, TheHighestStampIsKeptInTheTransactionOfEachRun)
{
    SyncDevice d(A);
    const auto kept = [&d] {
        return d.rows(QStringLiteral("SELECT value FROM app_settings WHERE key = 'sync.highestStamp'"));
    };
    d.write(QStringLiteral("shelves"), QStringLiteral("s1"), {{QStringLiteral("name"), QStringLiteral("A")}});
    EXPECT_EQ(kept(), QStringList({stamp(1000, 0, A)}));

    const QString other = QStringLiteral("bbbb");
    // A change from a peer whose clock is far ahead: its stamp is at 5000 while the wall clock
    // here still shows 1000.
    d.receive(other, {RemoteChange{other, 1, QStringLiteral("shelves"), QStringLiteral("s1"),
                                   {{QStringLiteral("name"), QStringLiteral("B")}}, stamp(5000, 2, other), {}}});
    EXPECT_EQ(kept(), QStringList({d.clock->last().pack()}));
    // After receiving, the clock stands beyond the peer's stamp, so a later local write is ordered
    // after the change it has seen, even with the wall clock behind.
    EXPECT_GT(d.clock->last(), Hlc(5000, 2, other));

    // A run that fails leaves the kept stamp as the field clocks it guards.
    const QStringList before = kept();
    EXPECT_THROW(await(d.writer.run([](SyncTransaction &t) {
                     t.writeFields(QStringLiteral("shelves"), QStringLiteral("s1"), {{QStringLiteral("name"), QStringLiteral("C")}});
                     throw std::runtime_error("changed my mind");
                 })),
                 std::runtime_error);
    EXPECT_EQ(kept(), before);
    // A write that changes nothing moves no clock and keeps nothing new.
    const Hlc last = d.clock->last();
    // The name is B already, because the received stamp (5000, 2) beat the local one at 1000. The
    // write is therefore skipped, and no stamp is used up for it.
    d.write(QStringLiteral("shelves"), QStringLiteral("s1"), {{QStringLiteral("name"), QStringLiteral("B")}});
    EXPECT_EQ(d.clock->last(), last);
}

// A column written over many rows at once is recorded exactly as the same writes made row by row:
// peers read the change log and merge by the field clocks, so neither may tell the two apart.
TEST(SyncWriterTest, AColumnWrittenOverManyRowsIsRecordedAsRowByRowWrites)
{
    using Rows = QList<std::pair<QString, QVariant>>;
    struct Case {
        const char *name;
        QString table;
        QString column;
        Rows rows;
    };
    const QString copies = QStringLiteral("copies");
    // Each copy cN starts with position N, price 3.0 and the note "old". In the first case c4, c2
    // and c3 change and c1 stays at 1, so three writes count. The price of c3 is unchanged as
    // well, and 0.1 + 0.2 has to keep its full precision. A row named twice is written twice: c2
    // goes from 2 to 9 and then to 10.
    const QList<Case> cases{
        {"positions, some unchanged", copies, QStringLiteral("position"),
         {{"c4", 1}, {"c1", 1}, {"c2", 3}, {"c3", 2}}},
        {"reals", copies, QStringLiteral("purchase_price"), {{"c1", 12.5}, {"c2", 0.1 + 0.2}, {"c3", 3.0}}},
        {"texts and null", copies, QStringLiteral("notes"),
         {{"c1", QStringLiteral("na\u00efve \"quoted\"\n\u30ec\u30b3\u30fc\u30c9")}, {"c2", QVariant()}, {"c3", QString()}}},
        {"a row not there yet is created after the others", QStringLiteral("shelves"), QStringLiteral("name"),
         {{"new-shelf", QStringLiteral("Attic")}, {"s1", QStringLiteral("Hall")}, {"s2", QStringLiteral("Den")}}},
        {"bytes", copies, QStringLiteral("notes"), {{"c1", QByteArray("\x00\x01", 2)}, {"c2", QStringLiteral("x")}}},
        {"a row named twice", copies, QStringLiteral("position"), {{"c2", 9}, {"c1", 7}, {"c2", 10}}},
        {"nothing changes", copies, QStringLiteral("position"), {{"c1", 1}, {"c2", 2}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both devices share the id on purpose. It is part of the stamps and clocks, so with two
        // ids the records would differ from the start.
        SyncDevice together(A);
        SyncDevice oneByOne(A);
        for (SyncDevice *d : {&together, &oneByOne}) {
            d->write(QStringLiteral("shelves"), QStringLiteral("s1"), {{QStringLiteral("name"), QStringLiteral("Study")}});
            d->write(QStringLiteral("shelves"), QStringLiteral("s2"), {{QStringLiteral("name"), QStringLiteral("Den")}});
            for (int n = 1; n <= 4; ++n)
                d->write(copies, QStringLiteral("c%1").arg(n),
                         {{QStringLiteral("edition_id"), QStringLiteral("e1")},
                          {QStringLiteral("position"), n},
                          {QStringLiteral("purchase_price"), 3.0},
                          {QStringLiteral("notes"), QStringLiteral("old")}});
            // Separates the preparation, stamped at 1000, from the write under test, whose stamps
            // begin at (2000, 0) on both devices.
            d->wall = 2000;
        }
        const int written = await(together.writer.run([&c](SyncTransaction &t) { return t.writeColumn(c.table, c.column, c.rows); }));
        // Rows there already in list order, then the new ones.
        const int expected = await(oneByOne.writer.run([&c](SyncTransaction &t) {
            // Sorted out before anything is written, because the order decides which seq and
            // counter each row gets. In the shelves case the list starts with new-shelf, but the
            // writes go s1, s2, new-shelf.
            Rows existing;
            Rows created;
            for (const auto &entry : c.rows) {
                const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id = ?").arg(c.table);
                (t.connection().selectValue(sql, {entry.first}).toInt() > 0 ? existing : created).append(entry);
            }
            // Counts only the writes that changed something. In the shelves case that is 2, since
            // s2 is called Den already.
            int n = 0;
            for (const auto &[id, value] : existing + created)
                n += t.writeFields(c.table, id, {{c.column, value}}) ? 1 : 0;
            return n;
        }));
        EXPECT_EQ(written, expected);
        EXPECT_EQ(together.changeLog(), oneByOne.changeLog());
        EXPECT_EQ(together.fieldClocks(), oneByOne.fieldClocks());
        // Compares every synchronised table, so a stray change outside the written one would show
        // too.
        EXPECT_EQ(together.synchronisedTables(), oneByOne.synchronisedTables());
        // The rows are compared as text, where the integer 3 and the real 3.0 look alike. The
        // storage type is compared separately to tell them apart, and likewise bytes from text.
        EXPECT_EQ(together.rows(QStringLiteral("SELECT typeof(%1) FROM %2 ORDER BY id").arg(c.column, c.table)),
                  oneByOne.rows(QStringLiteral("SELECT typeof(%1) FROM %2 ORDER BY id").arg(c.column, c.table)));
    }
}
