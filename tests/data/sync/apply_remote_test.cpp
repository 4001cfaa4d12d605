// Changes received from other devices, merged column by column.
#include "sync_test_support.h"

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// The field clock expected in FirstPartialChangeCreatesAHiddenRowWithFillers spells this id out as
// aaaa, so the two have to change together.
const QString A = QStringLiteral("aaaa");
const QString B = QStringLiteral("bbbb");
const QString R = QStringLiteral("r1");
const QString kReleases = QStringLiteral("releases");

// Two devices that both hold release r1 (written by A at 1000, then received by B).
struct TwoDevices : ::testing::Test {
    // The second argument is the starting wall clock. B starts 100 ahead of A, so B's clock is
    // already past the stamp 1000 when it receives A's first write.
    SyncDevice a{A, 1000};
    SyncDevice b{B, 1100};

    // Leaves A with one logged change, seq 1 stamped 1000 with counter 0. Later tests build on
    // those numbers: changesAfter(1) skips this write, and hand-made changes start at seq 2 unless
    // they mean to repeat or predate it.
    void SetUp() override
    {
        a.write(kReleases, R, {{QStringLiteral("title"), QStringLiteral("Kind of Blue")},
                               {QStringLiteral("artist_display"), QStringLiteral("Miles")}});
        b.receiveFrom(a);
    }
    // Received changes are not logged, so the second call hands B only what A wrote itself, never
    // B's own edits coming back.
    void exchange()
    {
        a.receiveFrom(b);
        b.receiveFrom(a);
    }
    QStringList release(SyncDevice &d)
    {
        return d.rows(QStringLiteral("SELECT title, notes, deleted, updated_at FROM releases WHERE id = ?"), {R});
    }
    // Values are given in their JSON text form, so a string keeps its quotes while deleted is a
    // bare 1 or 0. The time is the wall clock of the device that records the conflict, not a stamp
    // of either change, which is why the two devices expect different times for the same pair of
    // edits.
    QString conflict(const QString &field, const QString &winner, const QString &loser, const QString &winnerDevice,
                     const QString &loserDevice, qint64 at)
    {
        return QStringList({kReleases, R, field, winner, loser, winnerDevice, loserDevice, QString::number(at), "0"})
            .join(QLatin1Char('|'));
    }
};

// Builds a change by hand for stamps and sequence numbers that a real writer would not produce on
// demand. The default empty seen map says that the sender had received nothing from other devices.
RemoteChange change(const QString &device, qint64 seq, const QString &entity, const QString &row,
                    ColumnValues fields, const QString &hlc, SeenMap seen = {})
{
    return RemoteChange{device, seq, entity, row, std::move(fields), hlc, std::move(seen)};
}

} // namespace

TEST_F(TwoDevices, FirstReceiptCopiesRowAndClocks)
{
    EXPECT_EQ(b.synchronisedTables(), a.synchronisedTables());
    EXPECT_EQ(b.fieldClocks(), a.fieldClocks());
    EXPECT_TRUE(b.changeLog().isEmpty()); // received changes are not logged again
    EXPECT_TRUE(b.conflicts().isEmpty());
    // The clock absorbed the received stamp: B's next stamp is later than A's although B's wall
    // clock is behind it.
    b.wall = 500;
    b.write(kReleases, R, {{QStringLiteral("notes"), QStringLiteral("mono")}});
    // Receiving at wall 1100 left B's clock at 1100 with counter 0. The write at wall 500
    // therefore keeps 1100 and raises the counter to 1. Stamped from the wall clock alone it would
    // get 500, which sorts before A's 1000 although it was made later. The log holds one row
    // because only B's own write is in it.
    EXPECT_EQ(b.rows(QStringLiteral("SELECT hlc FROM change_log")), QStringList({stamp(1100, 1, B)}));
}

TEST_F(TwoDevices, ConcurrentEditsOfOneFieldLaterClockWinsAndBothRecordTheConflict)
{
    a.wall = 2000;
    a.write(kReleases, R, {{QStringLiteral("title"), QStringLiteral("From A")}});
    b.wall = 3000;
    b.write(kReleases, R, {{QStringLiteral("title"), QStringLiteral("From B")}});
    exchange();
    EXPECT_EQ(release(a), release(b));
    // The 3000 is updated_at, which merges like any other column: B's later write supplies it on
    // both devices.
    EXPECT_EQ(release(a), QStringList({"From B|NULL|0|3000"}));
    // Equal rows are not enough. If the clocks differed, the next change could win on one device
    // and lose on the other.
    EXPECT_EQ(a.fieldClocks(), b.fieldClocks());
    // A lost when B's newer change arrived; B found A's older change losing. Both name B's value.
    EXPECT_EQ(a.conflicts(), QStringList({conflict("title", "\"From B\"", "\"From A\"", B, A, 2000)}));
    EXPECT_EQ(b.conflicts(), QStringList({conflict("title", "\"From B\"", "\"From A\"", B, A, 3000)}));
}

TEST_F(TwoDevices, AnEditMadeAfterSeeingTheOtherIsNoConflict)
{
    a.wall = 2000;
    a.write(kReleases, R, {{QStringLiteral("title"), QStringLiteral("From A")}});
    // This receive before B's write is all that differs from the concurrent case. B's change then
    // says it has seen A's seq 2, so replacing "From A" is an ordinary later edit and A records
    // nothing.
    b.receiveFrom(a);
    b.wall = 3000;
    b.write(kReleases, R, {{QStringLiteral("title"), QStringLiteral("From B")}});
    a.receiveFrom(b);
    EXPECT_EQ(release(a), QStringList({"From B|NULL|0|3000"}));
    EXPECT_TRUE(a.conflicts().isEmpty());
    EXPECT_TRUE(b.conflicts().isEmpty());
}

TEST_F(TwoDevices, EditsOfDifferentFieldsAreBothKept)
{
    a.wall = 2000;
    a.write(kReleases, R, {{QStringLiteral("title"), QStringLiteral("From A")}});
    b.wall = 3000;
    b.write(kReleases, R, {{QStringLiteral("notes"), QStringLiteral("first press")}});
    exchange();
    // Each column is decided by its own clock: title has only A's new stamp, notes only B's, and
    // updated_at was written by both, so the later 3000 stays.
    EXPECT_EQ(release(a), QStringList({"From A|first press|0|3000"}));
    EXPECT_EQ(a.synchronisedTables(), b.synchronisedTables());
    EXPECT_TRUE(a.conflicts().isEmpty()); // updated_at differs but never conflicts
    EXPECT_TRUE(b.conflicts().isEmpty());
}

// A delete does not compete by clock with an edit that had not seen it. Title and updated_at
// follow the newer stamp, 3000 over 2000, while deleted stays 1.
TEST_F(TwoDevices, DeleteRacingAnEditKeepsTheRowDeletedAndRecordsIt)
{
    a.wall = 2000;
    EXPECT_TRUE(await(a.writer.softDelete(kReleases, R)));
    b.wall = 3000;
    b.write(kReleases, R, {{QStringLiteral("title"), QStringLiteral("Edited")}});
    exchange();
    // The edit is newer and taken, but the row stays deleted on both devices.
    EXPECT_EQ(release(a), QStringList({"Edited|NULL|1|3000"}));
    EXPECT_EQ(release(b), release(a));
    // The conflict is filed under deleted although B's edit passed only title. Its loser value 0
    // stands for the live row that B was editing.
    EXPECT_EQ(a.conflicts(), QStringList({conflict("deleted", "1", "0", A, B, 2000)}));
    EXPECT_EQ(b.conflicts(), QStringList({conflict("deleted", "1", "0", A, B, 3000)}));
}

// The mirror of the previous race: here the delete is the newer side, 3000 against 2000, and the
// outcome for deleted is the same. B's note survives because the delete brings no value for notes.
TEST_F(TwoDevices, RemoteDeleteOfALocallyEditedRow)
{
    b.wall = 2000;
    b.write(kReleases, R, {{QStringLiteral("notes"), QStringLiteral("local note")}});
    a.wall = 3000;
    EXPECT_TRUE(await(a.writer.softDelete(kReleases, R)));
    b.receiveFrom(a);
    EXPECT_EQ(release(b), QStringList({"Kind of Blue|local note|1|3000"}));
    // Recorded at 2000 because B's wall clock has not moved since its edit, even though the delete
    // is stamped 3000.
    EXPECT_EQ(b.conflicts(), QStringList({conflict("deleted", "1", "0", A, B, 2000)}));
}

TEST_F(TwoDevices, AChangeAppliedTwiceChangesNothingButItsLossIsRecordedAgain)
{
    a.wall = 2000;
    a.write(kReleases, R, {{QStringLiteral("title"), QStringLiteral("From A")},
                           {QStringLiteral("notes"), QStringLiteral("A's note")}});
    b.wall = 3000;
    b.write(kReleases, R, {{QStringLiteral("title"), QStringLiteral("From B")}});
    // Everything after seq 1, so just the edit at 2000 and not the write from SetUp.
    const QList<RemoteChange> changes = a.changesAfter(1);
    b.receive(A, changes);
    const QStringList rows = b.synchronisedTables();
    const QStringList clocks = b.fieldClocks();
    // Only title is lost. A's note meets no rival value in B and is taken, so one change can win
    // in one column and lose in another.
    const QString lost = conflict("title", "\"From B\"", "\"From A\"", B, A, 3000);
    EXPECT_EQ(b.conflicts(), QStringList({lost}));

    // On the second delivery notes carries a stamp equal to the stored one and changes nothing,
    // while title loses to 3000 once more. Losses are not matched against earlier records, so a
    // repeated delivery adds a second identical conflict.
    b.receive(A, changes);
    EXPECT_EQ(b.synchronisedTables(), rows);
    EXPECT_EQ(b.fieldClocks(), clocks);
    EXPECT_EQ(b.conflicts(), QStringList({lost, lost}));
}

TEST_F(TwoDevices, ChangesOutOfClockOrderEndAsInOrder)
{
    SyncDevice c(QStringLiteral("cccc"), 500);
    a.wall = 2000;
    a.write(kReleases, R, {{QStringLiteral("title"), QStringLiteral("Second")}});
    a.wall = 3000;
    a.write(kReleases, R, {{QStringLiteral("title"), QStringLiteral("Third")}, {QStringLiteral("notes"), QStringLiteral("n")}});
    // All three of A's writes, handed over newest first: 3000, 2000, 1000. "Third" creates the row
    // on C, and the older titles then lose to it, but the change at 1000 must still deliver
    // artist_display, which no later change carries.
    QList<RemoteChange> reversed = a.changesAfter(0);
    std::reverse(reversed.begin(), reversed.end());
    c.receive(A, reversed);
    EXPECT_EQ(c.synchronisedTables(), a.synchronisedTables());
    EXPECT_EQ(c.fieldClocks(), a.fieldClocks());
    // The older titles lose to a value from the same device, and a device does not conflict with
    // itself.
    EXPECT_TRUE(c.conflicts().isEmpty());
}

TEST_F(TwoDevices, FirstPartialChangeCreatesAHiddenRowWithFillers)
{
    SyncDevice c(QStringLiteral("cccc"), 500);
    const QString hlc = stamp(2000, 0, A);
    c.receive(A, {change(A, 7, QStringLiteral("tracks"), QStringLiteral("t1"), {{QStringLiteral("title"), QStringLiteral("Intro")}}, hlc)});
    // Columns the change does not carry get fillers: 0 for numbers, an empty string for required
    // text, NULL where allowed. The filler for deleted is 1, which keeps the half-known row
    // hidden.
    EXPECT_EQ(c.rows(QStringLiteral("SELECT * FROM tracks")),
              QStringList({"t1|0|0|1||0||Intro|NULL|NULL"}));
    // Only title has a clock. A filler gets none, so any stamped value can replace it, even one
    // older than the change that created the row. A clock on the filler deleted = 1 would make it
    // look like a real delete.
    EXPECT_EQ(c.fieldClocks(), QStringList({"tracks|t1|title|" + hlc + "|aaaa|7|{}"}));
    // The creating change, older but carrying the other columns, fills them in and shows the row.
    c.receive(A, {change(A, 6, QStringLiteral("tracks"), QStringLiteral("t1"),
                         {{QStringLiteral("edition_id"), QStringLiteral("e1")}, {QStringLiteral("sort_index"), 3},
                          {QStringLiteral("title"), QStringLiteral("Untitled")}, {QStringLiteral("updated_at"), 1900},
                          {QStringLiteral("created_at"), 1900}, {QStringLiteral("deleted"), 0}},
                         stamp(1900, 0, A))});
    EXPECT_EQ(c.rows(QStringLiteral("SELECT * FROM tracks")),
              QStringList({"t1|1900|1900|0|e1|3||Intro|NULL|NULL"}));
    // "Untitled" at 1900 loses to "Intro" at 2000 without a record, as both come from A.
    EXPECT_TRUE(c.conflicts().isEmpty());
}

TEST_F(TwoDevices, EqualStampChangesNothing)
{
    const QStringList before = b.synchronisedTables();
    // The stamp is the one title already has from SetUp, but with another value. A received value
    // has to be strictly later to replace the stored one, so "Other" is dropped without a
    // conflict.
    b.receive(A, {change(A, 1, kReleases, R, {{QStringLiteral("title"), QStringLiteral("Other")}}, stamp(1000, 0, A))});
    EXPECT_EQ(b.synchronisedTables(), before);
    EXPECT_TRUE(b.conflicts().isEmpty());
}

TEST_F(TwoDevices, ChangesForLocalOrUnknownTablesAreIgnoredAndCounted)
{
    // The stamp kept beside the field clocks is the writer's own bookkeeping, not a received value.
    const QString settings = QStringLiteral("SELECT * FROM app_settings WHERE key <> 'sync.highestStamp' ORDER BY key");
    const QStringList settingsBefore = b.rows(settings);
    const QStringList cursorsBefore = b.rows(QStringLiteral("SELECT * FROM sync_cursors"));
    const Hlc clockBefore = b.clock->last();
    // Far ahead of every other stamp here, so absorbing even one of the ignored changes would show
    // in B's clock.
    const QString hlc = stamp(9000, 0, A);
    const RemoteApplyCounts counts = await(b.writer.applyRemote({
        change(A, 2, QStringLiteral("app_settings"), QStringLiteral("x"), {{QStringLiteral("key"), QStringLiteral("device.id")}, {QStringLiteral("value"), QStringLiteral("evil")}}, hlc),
        change(A, 3, QStringLiteral("sync_cursors"), QStringLiteral("x"), {{QStringLiteral("last_seq"), 0}}, hlc),
        change(A, 4, QStringLiteral("change_log"), QStringLiteral("x"), {{QStringLiteral("entity"), QStringLiteral("x")}}, hlc),
        change(A, 5, QStringLiteral("no_such_table"), QStringLiteral("x"), {{QStringLiteral("a"), 1}}, hlc),
        change(A, 6, kReleases, R, {{QStringLiteral("notes"), QStringLiteral("kept")}}, stamp(1200, 0, A)),
    }));
    // One change applied and four ignored for their table. The good change comes last, which
    // proves that the ignored ones do not end the batch.
    EXPECT_EQ(counts, (RemoteApplyCounts{1, 4, 0, 0, 0}));
    EXPECT_EQ(b.rows(settings), settingsBefore);
    // The writer leaves the cursors alone even when a change is applied, so advancing them is up
    // to its caller.
    EXPECT_EQ(b.rows(QStringLiteral("SELECT * FROM sync_cursors")), cursorsBefore);
    EXPECT_TRUE(b.changeLog().isEmpty());
    EXPECT_EQ(b.rows(QStringLiteral("SELECT notes FROM releases")), QStringList({"kept"}));
    // The applied stamp 1200 is past B's wall clock of 1100, so B takes over 1200 and raises the
    // counter from 0 to 1. Had 9000 been absorbed, B's later stamps would all start from there.
    EXPECT_EQ(b.clock->last(), Hlc(1200, 1, B)); // the ignored stamps were not absorbed
    EXPECT_NE(b.clock->last(), clockBefore);
}

TEST_F(TwoDevices, AChangeWithABadStampIsSkippedAndTheOthersApplied)
{
    const RemoteApplyCounts counts = await(b.writer.applyRemote({
        change(A, 2, kReleases, R, {{QStringLiteral("title"), QStringLiteral("One")}}, stamp(2000, 0, A)),
        change(A, 3, kReleases, R, {{QStringLiteral("notes"), QStringLiteral("bad")}}, QStringLiteral("12-3")),
        change(A, 4, kReleases, QStringLiteral("r2"), {{QStringLiteral("title"), QStringLiteral("Two")}, {QStringLiteral("deleted"), 0}}, stamp(2001, 0, A)),
    }));
    // The third number counts changes skipped for a stamp that cannot be read, here "12-3", which
    // lacks the time, counter and device parts.
    EXPECT_EQ(counts, (RemoteApplyCounts{2, 0, 1, 0, 0}));
    // Row r2 is live only because its change carries deleted = 0; without it the new row would
    // keep the filler 1.
    EXPECT_EQ(b.rows(QStringLiteral("SELECT id, title, notes, deleted FROM releases ORDER BY id")),
              QStringList({"r1|One|NULL|0", "r2|Two|NULL|0"}));

    // A malformed stored clock of the row skips changes to that row only.
    await(b.db->execute(QStringLiteral("UPDATE field_clocks SET hlc = 'garbage' WHERE row_id = 'r2' AND field = 'title'")));
    const RemoteApplyCounts second = await(b.writer.applyRemote({
        change(A, 5, kReleases, QStringLiteral("r2"), {{QStringLiteral("notes"), QStringLiteral("x")}}, stamp(3000, 0, A)),
        change(A, 6, kReleases, R, {{QStringLiteral("notes"), QStringLiteral("y")}}, stamp(3001, 0, A)),
    }));
    EXPECT_EQ(second, (RemoteApplyCounts{1, 0, 1, 0, 0}));
    EXPECT_EQ(b.rows(QStringLiteral("SELECT id, notes FROM releases ORDER BY id")), QStringList({"r1|y", "r2|NULL"}));
}

TEST_F(TwoDevices, UnknownColumnsAreIgnoredAndTheOthersApplied)
{
    const QString hlc = stamp(2000, 0, A);
    const RemoteApplyCounts counts =
        b.receive(A, {change(A, 2, kReleases, R,
                             {{QStringLiteral("colour_of_vinyl"), QStringLiteral("red")}, {QStringLiteral("id"), QStringLiteral("r9")},
                              {QStringLiteral("notes"), QStringLiteral("red vinyl")}},
                             hlc)});
    // The last number counts columns, not changes: colour_of_vinyl and id. The row id comes from
    // the change itself, so an id among the fields cannot rename r1 to r9.
    EXPECT_EQ(counts, (RemoteApplyCounts{1, 0, 0, 0, 2}));
    EXPECT_EQ(b.rows(QStringLiteral("SELECT id, notes FROM releases")), QStringList({"r1|red vinyl"}));
    // A dropped column must not leave a clock behind, since no value would belong to it.
    EXPECT_EQ(b.rows(QStringLiteral("SELECT field FROM field_clocks WHERE hlc = ?"), {hlc}), QStringList({"notes"}));
}

TEST_F(TwoDevices, OlderChangeTheLocalWriteHadSeenIsNoConflict)
{
    // B wrote after receiving A's seq 1; an older change of A it had seen loses silently.
    b.wall = 2000;
    // B had received A's seq 1, and that is kept with the clock of this write. Both changes below
    // are stamped 1500 and lose to 2000; whether the loss is recorded depends only on their
    // sequence number against that 1.
    b.write(kReleases, R, {{QStringLiteral("title"), QStringLiteral("B's")}});
    b.receive(A, {change(A, 1, kReleases, R, {{QStringLiteral("title"), QStringLiteral("A's")}}, stamp(1500, 0, A))});
    EXPECT_TRUE(b.conflicts().isEmpty());
    // Not seen (seq 2 > 1): recorded with B's value as winner.
    b.receive(A, {change(A, 2, kReleases, R, {{QStringLiteral("title"), QStringLiteral("A's")}}, stamp(1500, 1, A))});
    EXPECT_EQ(b.conflicts(), QStringList({conflict("title", "\"B's\"", "\"A's\"", B, A, 2000)}));
    EXPECT_EQ(release(b), QStringList({"B's|NULL|0|2000"}));
}
