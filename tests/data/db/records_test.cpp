// Row records, partial-write records and the typed reads and writes built on them.
#include "database_test_support.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Shared by the write and the read back. Being at namespace scope, it can be used in the lambdas
// without a capture.
const QString kCopy = QStringLiteral("copy-1");

// Reads the row through the typed mapping. The row must exist, because the result of selectRow is
// dereferenced without a check.
CopyRow storedCopy(OpenedDatabase &opened)
{
    return await(opened.db->run([](DatabaseConnection &c) {
        return *c.selectRow<CopiesTable>(QStringLiteral("WHERE id = ?"), {kCopy});
    }));
}

} // namespace

TEST(PartialWrites, AbsentLeavesPresentNullClearsPresentValueWrites)
{
    OpenedDatabase opened;
    await(opened.db->run([](DatabaseConnection &c) {
        // The insert form takes the columns a copy can't do without: the id, the two timestamps
        // and the edition's id. The optional ones are set afterwards, so the update has values to
        // keep, clear and replace.
        CopiesCompanion insert = CopiesCompanion::insert(kCopy, 5, 5, QStringLiteral("edition-1"));
        insert.seller = QStringLiteral("Record fair");
        insert.notes = QStringLiteral("first notes");
        insert.rating = qint64(4);
        c.insert(insert);
    }));

    CopiesCompanion edit;
    edit.notes = std::nullopt;                   // present null
    edit.rating = qint64(5);                     // present value
    // A slot that holds nothing differs from one that holds nullopt: this one keeps seller out of
    // the UPDATE, while notes above is written as NULL.
    edit.seller = Slot<std::optional<QString>>(); // absent
    await(opened.db->run([edit](DatabaseConnection &c) { c.update(edit, QStringLiteral("id = ?"), {kCopy}); }));

    const CopyRow row = storedCopy(opened);
    EXPECT_EQ(row.seller, QStringLiteral("Record fair"));
    EXPECT_EQ(row.notes, std::nullopt);
    EXPECT_EQ(row.rating, 5);
    EXPECT_EQ(row.editionId, QStringLiteral("edition-1"));
    // Asks SQLite for the stored type, because an empty text and a real NULL could look alike
    // after conversion to a string.
    EXPECT_EQ(opened.value(QStringLiteral("SELECT typeof(notes) FROM copies")).toString(), QStringLiteral("null"));
}

// Two slots are set, one of them to null, so exactly two pairs come out, in column order. A null
// still counts as present and has a pair with a null value; leaving it out would turn clearing a
// column into keeping it.
TEST(PartialWrites, OnlyPresentSlotsBecomeColumnValues)
{
    ShelvesCompanion shelf;
    shelf.id = QStringLiteral("s");
    shelf.room = std::nullopt;
    const ColumnValues values = shelf.toColumns();
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values.at(0).first, QStringLiteral("id"));
    EXPECT_EQ(values.at(1).first, QStringLiteral("room"));
    EXPECT_TRUE(values.at(1).second.isNull());
    // The text form keeps the two states apart as well: null for a slot set to nothing, absent for
    // one never set.
    EXPECT_TRUE(shelf.toString().contains(QStringLiteral("room: null")));
    EXPECT_TRUE(shelf.toString().contains(QStringLiteral("name: absent")));
}

TEST(PartialWrites, TheInsertCheckListsEveryMissingOrNullFieldAndWritesNothing)
{
    OpenedDatabase opened;
    ChangeLogCompanion entry;
    // With entity alone given, the three other required fields must be reported together, not just
    // the first one found.
    entry.entity = QStringLiteral("editions");
    try {
        await(opened.db->run([entry](DatabaseConnection &c) { c.insert(entry); }));
        FAIL() << "an incomplete change-log entry was inserted";
    } catch (const InvalidDataError &error) {
        // The record's text form, then one line per failing field.
        QStringList lines = error.message().split(QLatin1Char('\n'));
        // Taking the first line off leaves the field lines, which can then be compared as a whole,
        // order included.
        EXPECT_TRUE(lines.takeFirst().contains(QLatin1String("ChangeLogCompanion(")));
        EXPECT_EQ(lines, (QStringList{QStringLiteral("rowId: is required on insert"), QStringLiteral("fields: is required on insert"),
                                      QStringLiteral("hlc: is required on insert")}));
    }
    SyncCursorsCompanion cursor;
    cursor.device = QStringLiteral("d");
    cursor.lastSeq = qint64(1);
    await(opened.db->run([cursor](DatabaseConnection &c) { c.insert(cursor); }));
    // Has the same key as the cursor above and no lastSeq, so it updates the existing row and must
    // leave last_seq at 1.
    SyncCursorsCompanion nulled;
    nulled.device = QStringLiteral("d");
    nulled.deviceName = std::nullopt; // nullable: fine
    EXPECT_NO_THROW(await(opened.db->run([nulled](DatabaseConnection &c) { c.insertOrUpdate(nulled); })));
    // The refused entry must not have left a row behind.
    EXPECT_EQ(opened.value(QStringLiteral("SELECT count(*) FROM change_log")).toInt(), 0);
    EXPECT_EQ(opened.value(QStringLiteral("SELECT last_seq FROM sync_cursors")).toInt(), 1);
}

// Compares each table's requiredOnInsert columns with a list written out by hand. The lists are
// compared in column order, so a column that gains or loses a default, or becomes nullable, fails
// here until the list is changed too.
TEST(PartialWrites, TheInsertFormRequiresExactlyTheColumnsWithoutNullOrDefault)
{
    struct Case {
        const TableInfo &table;
        QStringList required;
    };
    // The three columns that most of the tables below start with; image_features and
    // sync_conflicts don't require them and list their own.
    const QStringList sync{QStringLiteral("id"), QStringLiteral("created_at"), QStringLiteral("updated_at")};
    const Case cases[] = {
        {ArtistsTable::info(), sync + QStringList{QStringLiteral("name")}},
        {ReleasesTable::info(), sync + QStringList{QStringLiteral("title")}},
        {ReleaseArtistsTable::info(), sync + QStringList{QStringLiteral("release_id"), QStringLiteral("artist_id")}},
        {EditionsTable::info(), sync + QStringList{QStringLiteral("release_id")}},
        {ImagesTable::info(), sync + QStringList{QStringLiteral("owner_type"), QStringLiteral("owner_id"), QStringLiteral("hash")}},
        {ImageFeaturesTable::info(), {QStringLiteral("hash")}},
        {SyncConflictsTable::info(), {QStringLiteral("entity"), QStringLiteral("row_id"), QStringLiteral("field"),
                                      QStringLiteral("winner_device"), QStringLiteral("loser_device"), QStringLiteral("detected_at")}},
    };
    for (const Case &c : cases) {
        QStringList required;
        for (const ColumnInfo &column : c.table.columns()) {
            if (column.requiredOnInsert())
                required.append(column.name);
        }
        EXPECT_EQ(required, c.required) << c.table.name().toStdString();
    }
}

TEST(Records, MapReadsByLabelWithOrWithoutTablePrefix)
{
    OpenedDatabase opened;
    // The first row has compilation NULL and the second 0, to check below that the two don't merge
    // into one value.
    opened.select(QStringLiteral("INSERT INTO releases (id, created_at, updated_at, title, genres, compilation) "
                                 "VALUES ('r1', 1, 2, 'Blue Lake', '[\"Rock\",\"Pop\"]', NULL), "
                                 "('r2', 1, 2, 'Other', '[]', 0)"));
    // Besides the prefixed labels the result has a plain id column holding other. Reading with the
    // prefix must take releases.id, so a mapping that ignored the prefix would return other
    // instead of r1.
    const auto joined = opened.select(QStringLiteral(
        "SELECT r.id AS \"releases.id\", r.created_at AS \"releases.created_at\", r.updated_at AS \"releases.updated_at\", "
        "r.deleted AS \"releases.deleted\", r.title AS \"releases.title\", r.title_norm AS \"releases.title_norm\", "
        "r.artist_display AS \"releases.artist_display\", r.artist_norm AS \"releases.artist_norm\", "
        "r.original_year AS \"releases.original_year\", r.genres AS \"releases.genres\", r.styles AS \"releases.styles\", "
        "r.discogs_master_id AS \"releases.discogs_master_id\", r.mb_release_group_id AS \"releases.mb_release_group_id\", "
        "r.notes AS \"releases.notes\", r.extra AS \"releases.extra\", r.compilation AS \"releases.compilation\", "
        "'other' AS id FROM releases r ORDER BY r.id"));
    const ReleaseRow first = ReleasesTable::map(joined.at(0), QStringLiteral("releases"));
    EXPECT_EQ(first.id, QStringLiteral("r1"));
    EXPECT_EQ(first.genres, (QStringList{QStringLiteral("Rock"), QStringLiteral("Pop")}));
    EXPECT_EQ(first.compilation, std::nullopt);
    EXPECT_FALSE(first.deleted);
    const ReleaseRow second = ReleasesTable::map(joined.at(1), QStringLiteral("releases"));
    EXPECT_EQ(second.compilation, std::optional<bool>(false)); // not set and false stay apart
    // JSON uses the field's name, createdAt, and not the column's name, created_at.
    EXPECT_EQ(second.toJson().value(QStringLiteral("createdAt")).toLongLong(), 1);
    EXPECT_FALSE(second.toJson().contains(QStringLiteral("created_at")));
    EXPECT_NE(qHash(first), qHash(second));
}

TEST(Records, StoredValuesThatCannotBeReadAsTheColumnTypeReadAsAbsentOrTheDefault)
{
    // What an older build, a hand edit or an unchecked received change may have left: the read
    // never fails, so the row is still listed.
    struct Case {
        const char *column;
        QVariant stored;
        // Tells whether the mapped row holds what the stored value should turn into.
        std::function<bool(const EditionRow &)> reads;
    };
    // Where the field can be empty, an unreadable value becomes absent, as with the year abc.
    // Otherwise the field's fallback applies: two as a disc count gives 1, and 1.5e300, far beyond
    // 64 bits, gives 0. Values that can be converted are not thrown away: 7.9 becomes 7, and the
    // text 2.5 is read as a number despite the blanks around it.
    const Case cases[] = {
        {"media_type", QVariant(), [](const EditionRow &e) { return e.mediaType == "vinyl"; }}, // NULL: the default
        {"release_id", QVariant(), [](const EditionRow &e) { return e.releaseId.isEmpty(); }},
        {"disc_count", QStringLiteral("two"), [](const EditionRow &e) { return e.discCount == 1; }},
        {"created_at", 1.5e300, [](const EditionRow &e) { return e.createdAt == 0; }},
        {"deleted", QStringLiteral("yes"), [](const EditionRow &e) { return !e.deleted; }},
        {"year", QStringLiteral("abc"), [](const EditionRow &e) { return !e.year; }},
        {"market_price", QStringLiteral("cheap"), [](const EditionRow &e) { return !e.marketPrice; }},
        {"market_for_sale", 7.9, [](const EditionRow &e) { return e.marketForSale == 7; }}, // a real is cut
        {"market_checked_at", QByteArray("\x01\x02", 2), [](const EditionRow &e) { return !e.marketCheckedAt; }},
        {"market_lowest", QStringLiteral(" 2.5 "), [](const EditionRow &e) { return e.marketLowest == 2.5; }},
    };
    for (const Case &c : cases) {
        // The row is built by hand with two columns, so the value reaches the mapping exactly as
        // given, with no column affinity converting it on the way in. The labels have no table
        // prefix, and the remaining columns are missing from the row altogether.
        const auto names = std::make_shared<const SqlColumnNames>(QStringList{QStringLiteral("id"), QString::fromLatin1(c.column)});
        const EditionRow row = EditionsTable::map(SqlRow(names, {QStringLiteral("e1"), c.stored}));
        EXPECT_TRUE(c.reads(row)) << c.column << ": " << row.toString().toStdString();
    }
}

TEST(Records, ListColumnsReadLeniently)
{
    // Text that is not a JSON array can arrive from another device; it reads as the empty list
    // instead of failing the whole query.
    struct Case {
        const char *stored;
        QStringList expected;
    };
    // An array's elements become text, so the number 1 reads as the string 1. An object, a single
    // string, and text that is broken or cut off all give the empty list.
    const Case cases[] = {
        {"", {}},
        {"[]", {}},
        {"[1,\"a\"]", {QStringLiteral("1"), QStringLiteral("a")}},
        {"{}", {}},
        {"\"Rock\"", {}},
        {"not json [", {}},
        {"[\"Rock\",", {}},
    };
    OpenedDatabase opened;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // One database serves all cases and each inserts the id g, so the row of the previous case
        // has to go first.
        opened.select(QStringLiteral("DELETE FROM main_genres"));
        opened.select(QStringLiteral("INSERT INTO main_genres (id, created_at, updated_at, name, aliases) VALUES ('g', 0, 0, 'n', ?)"),
                      {QString::fromUtf8(c.stored)});
        // Goes through the typed read, as the conversion to a list happens there and not in a
        // plain select.
        const auto rows = await(opened.db->run([](DatabaseConnection &db) { return db.selectRows<MainGenresTable>(); }));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first().aliases, c.expected);
    }
}

// Reads the column back as raw text, because a typed read would hide a difference in spacing or
// quoting.
TEST(Records, ListsAreWrittenAsCompactJsonArrays)
{
    OpenedDatabase opened;
    PlacementRulesCompanion rule = PlacementRulesCompanion::insert(QStringLiteral("rule:@other|cd"), 0, 0,
                                                                   QStringLiteral("@other"), QStringLiteral("cd"));
    rule.compartmentIds = QStringList{QStringLiteral("a"), QStringLiteral("b")};
    await(opened.db->run([rule](DatabaseConnection &c) { c.insert(rule); }));
    EXPECT_EQ(opened.value(QStringLiteral("SELECT compartment_ids FROM placement_rules")).toString(), QStringLiteral("[\"a\",\"b\"]"));
}

TEST(Records, DefaultsFillWhatAnInsertLeavesOut)
{
    OpenedDatabase opened;
    await(opened.db->run([](DatabaseConnection &c) {
        // Just the required fields are given here, and in the image below, so the values checked
        // afterwards come from defaults.
        c.insert(ShelvesCompanion::insert(QStringLiteral("s"), 0, 0, QStringLiteral("Wall")));
        c.insert(ImagesCompanion::insert(QStringLiteral("i"), 0, 0, QStringLiteral("edition"), QStringLiteral("e"), QStringLiteral("h")));
    }));
    const auto shelf = await(opened.db->run([](DatabaseConnection &c) { return *c.selectRow<ShelvesTable>(); }));
    // Larger than 2147483647, the highest signed 32-bit value, so the colour has to pass through
    // as a 64-bit integer.
    EXPECT_EQ(shelf.color, 4293419068);
    EXPECT_EQ(shelf.sortOrder, 0);
    const auto image = await(opened.db->run([](DatabaseConnection &c) { return *c.selectRow<ImagesTable>(); }));
    EXPECT_EQ(image.kind, QStringLiteral("front"));
    EXPECT_EQ(image.source, QStringLiteral("photo"));
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.sortOrder, 0);
}

TEST(Records, AnUpdateOnKeyConflictTouchesOnlyTheGivenColumns)
{
    OpenedDatabase opened;
    await(opened.db->run([](DatabaseConnection &c) {
        // The first write creates the row with dhash and featurePrint. The second has the same
        // hash and sets color alone, so the conflict must update color and leave the other two as
        // they were.
        ImageFeaturesCompanion print = ImageFeaturesCompanion::insert(QStringLiteral("h"));
        print.dhash = qint64(-5);
        print.featurePrint = QByteArray("\x01\x02", 2);
        c.insertOrUpdate(print);
        ImageFeaturesCompanion colour = ImageFeaturesCompanion::insert(QStringLiteral("h"));
        // The cast keeps the value positive, 4279246896, which wouldn't fit a signed 32-bit
        // integer.
        colour.color = qint64(0xFF102030);
        c.insertOrUpdate(colour);
        // A full row record can be written this way too; the second, identical write meets the
        // existing key and must neither fail nor add a row.
        c.insertOrUpdate(BlobStateRow{QStringLiteral("h"), true});
        c.insertOrUpdate(BlobStateRow{QStringLiteral("h"), true});
    }));
    const auto features = await(opened.db->run([](DatabaseConnection &c) { return c.selectRows<ImageFeaturesTable>(); }));
    // A single row shows that the second write was an update; its values below come from both
    // writes.
    ASSERT_EQ(features.size(), 1);
    EXPECT_EQ(features.first().dhash, -5);
    EXPECT_EQ(features.first().featurePrint, QByteArray("\x01\x02", 2));
    EXPECT_EQ(features.first().color, 0xFF102030);
    EXPECT_EQ(opened.value(QStringLiteral("SELECT count(*) FROM blob_states")).toInt(), 1);
}
