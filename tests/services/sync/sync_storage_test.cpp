// The storage's files byte for byte, and which names and contents a reader takes.
#include "core/gzip.h"
#include "services/sync/sync_report.h"
#include "services/sync/sync_storage.h"
#include "support/qt_print.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::SyncStorage;

namespace {

// Sixty-four lowercase hex digits, the one shape blobHashOf takes; the name cases below derive
// their refused variants from it by uppercasing it or keeping 63 digits.
const QString kHash = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

RemoteEntry file(const QString &name)
{
    return {name, false};
}

RemoteEntry folder(const QString &name)
{
    return {name, true};
}

} // namespace

TEST(SyncStorageTest, FilesHaveExactBytes)
{
    EXPECT_EQ(formatMarker(), QByteArray(R"({"format":1,"app":"Quorvale"})"));

    // The zone is one hour ahead of UTC, so 11:20:08.123 here has to be written as 10:20:08.123Z;
    // a writer that skipped the conversion would be off by an hour.
    const QDateTime at(QDate(2026, 12, 15), QTime(11, 20, 8, 123), QTimeZone(3600));
    EXPECT_EQ(deviceFile(QStringLiteral("ab12"), QStringLiteral("Küche \"2\""), QStringLiteral("linux"), at),
              QByteArray(R"({"id":"ab12","name":"Küche \"2\"","platform":"linux","lastSync":"2026-12-15T10:20:08.123Z"})"));

    // Both numbers are padded to 12 digits, so sorting the names as text also sorts them by
    // number. The length is 12 + 1 + 12 for the range plus 8 for the ending, 33 in all.
    EXPECT_EQ(changeFileName(1, 500), QStringLiteral("000000000001-000000000500.json.gz"));
    EXPECT_EQ(changeFileName(1, 500).size(), 33);

    ChangeLogRow row;
    row.seq = 7;
    row.entity = QStringLiteral("images");
    row.rowId = QStringLiteral("i1");
    row.fields = QStringLiteral(R"({"hash": "h", "blob": {"$b": "AAE="}, "width": 2.5})"); // spaced as stored long ago
    row.hlc = QStringLiteral("000000000000100-00000-ab12");
    row.seen = QStringLiteral(R"({"cd34":3})");
    // The ordered type keeps keys as inserted; the plain JSON type would sort them, and the byte
    // comparison below would fail.
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    entries.push_back(changeEntry(row));
    const QByteArray packed = changeFile(QStringLiteral("ab12"), entries);
    // Repacking the unpacked content must give the same bytes, which also requires that packing
    // adds nothing that varies between calls, such as a time.
    EXPECT_EQ(packed, Gzip::compress(Gzip::decompress(packed), 6)); // level 6
    EXPECT_EQ(Gzip::decompress(packed),
              QByteArray(R"({"format":1,"device":"ab12","entries":[{"seq":7,"entity":"images","row":"i1",)"
                         R"("fields":{"hash":"h","blob":{"$b":"AAE="},"width":2.5},"hlc":"000000000000100-00000-ab12",)"
                         R"("seen":{"cd34":3}}]})"));

    // What is written reads back as the same change.
    const QList<RemoteChange> read = readChangeFile(packed, QStringLiteral("ab12"));
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].seq, 7);
    EXPECT_EQ(read[0].device, "ab12");
    // Fields are read by position, so index 1 is "blob", and its "AAE=" decodes to the bytes 00
    // 01. The length is given because a plain C string would end at the leading zero byte.
    EXPECT_EQ(read[0].fields.value(1).second, QVariant(QByteArray("\x00\x01", 2)));
    EXPECT_EQ(read[0].seen.value(QStringLiteral("cd34")), 3);
}

// Two overloads of changeFile must agree: one takes the log rows directly, the other takes entries
// built by changeEntry and serves as the reference. The number 9007199254740993 is 2^53 + 1, which
// a double would round to 9007199254740992, so a loss of precision in just one of the two paths
// shows as a difference.
TEST(SyncStorageTest, AChangeFileOfLogRowsHasTheBytesOfItsEntries)
{
    // Texts that need escaping, numbers of every kind, bytes, nesting, stored spacing and empty maps.
    const QList<std::pair<QString, QString>> fieldsAndSeen{
        {QString::fromUtf8(R"({"title":"Caf\u00e9 \"Live\" \\ \u0001\ttab","year":1971,"deleted":0})"), QStringLiteral("{}")},
        {QString::fromUtf8(R"({ "price" : 12.50, "rate": 1e-7, "big": 18446744073709551615, "neg": -3 })"),
         QString::fromUtf8(R"({"ab12": 40, "cd34":9007199254740993})")},
        {QString::fromUtf8(R"({"cover":{"$b":"/+8A"},"notes":null,"genres":"[\"Jazz\",\"\u65e5\u672c\"]"})"), QString::fromUtf8(R"({"x-1":0})")},
        {QStringLiteral("{}"), QStringLiteral("{}")},
    };
    QList<ChangeLogRow> rows;
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (qsizetype i = 0; i < fieldsAndSeen.size(); ++i) {
        ChangeLogRow row;
        row.seq = 1000 + i;
        // Even rows get an entity with an accent and quotes, odd rows a plain one, so escaping is
        // tested outside the fields too.
        row.entity = i % 2 ? QStringLiteral("copies") : QString::fromUtf8("r\u00e9leases \"x\"");
        row.rowId = QString::fromUtf8("id-%1-\u00fc").arg(i);
        row.fields = fieldsAndSeen.at(i).first;
        row.hlc = QStringLiteral("000000000000100-%1-ab12").arg(i, 5, 10, QLatin1Char('0'));
        row.seen = fieldsAndSeen.at(i).second;
        rows.append(row);
        entries.push_back(changeEntry(row));
    }
    const QString device = QStringLiteral("ab12");
    // The unpacked text is compared first, since a mismatch there is readable; the next line then
    // covers the packing as well.
    EXPECT_EQ(Gzip::decompress(changeFile(device, rows)), Gzip::decompress(changeFile(device, entries)));
    EXPECT_EQ(changeFile(device, rows), changeFile(device, entries));
    // The row list is typed explicitly to select that overload; an empty list must still give a
    // complete file.
    EXPECT_EQ(changeFile(device, QList<ChangeLogRow>{}), changeFile(device, nlohmann::ordered_json::array()));
}

TEST(SyncStorageTest, ReaderTakesOnlyWellFormedNames)
{
    // What each of the three readers should make of one entry, where nullopt means refused. Every
    // entry goes to all three, so a name meant for one is also checked against the others: the
    // range name ending in plain .json is no change file, yet is a valid device file.
    struct Case {
        RemoteEntry entry;
        std::optional<qint64> first; // as a change file
        std::optional<QString> device;
        std::optional<QString> hash;
    };
    const QList<Case> cases{
        {file("000000000001-000000000500.json.gz"), 1, std::nullopt, std::nullopt},
        {file("000000000400-000000000900.json.gz"), 400, std::nullopt, std::nullopt},
        {file("000000000001-000000000500.json"), std::nullopt, "000000000001-000000000500", std::nullopt},
        {file("1-500.json.gz"), std::nullopt, std::nullopt, std::nullopt},
        {file("000000000001-000000000500.JSON.GZ"), std::nullopt, std::nullopt, std::nullopt},
        {file(QString::fromUtf8("٠٠٠٠٠٠٠٠٠٠٠١-000000000500.json.gz")), std::nullopt, std::nullopt, std::nullopt},
        {folder("000000000001-000000000500.json.gz"), std::nullopt, std::nullopt, std::nullopt},
        {file("ab12-CD34.json"), std::nullopt, "ab12-CD34", std::nullopt},
        {file("bad name.json"), std::nullopt, std::nullopt, std::nullopt},
        {file("..json"), std::nullopt, std::nullopt, std::nullopt},
        {file(".json"), std::nullopt, std::nullopt, std::nullopt},
        {file("a/b.json"), std::nullopt, std::nullopt, std::nullopt},
        {file(kHash + ".jpg"), std::nullopt, std::nullopt, kHash},
        {file(kHash.toUpper() + ".jpg"), std::nullopt, std::nullopt, std::nullopt},
        {file(kHash.left(63) + ".jpg"), std::nullopt, std::nullopt, std::nullopt},
        {file(".tmp-12-abc.jpg"), std::nullopt, std::nullopt, std::nullopt},
        {file("readme.txt"), std::nullopt, std::nullopt, std::nullopt},
        {folder(kHash + ".jpg"), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry.name.toStdString() + (c.entry.isDir ? " (folder)" : ""));
        const auto change = changeFileOf(c.entry);
        // Reduces the parsed range to its start so that a refusal on both sides compares equal;
        // the end of the range is checked after the loop.
        EXPECT_EQ(change ? std::optional<qint64>(change->first) : std::nullopt, c.first);
        EXPECT_EQ(deviceOfFile(c.entry), c.device);
        EXPECT_EQ(blobHashOf(c.entry), c.hash);
    }
    EXPECT_EQ(changeFileOf(file("000000000400-000000000900.json.gz"))->last, 900);

    for (const QString &id : {QStringLiteral("0195f3a2b4c6d8e0"), QStringLiteral("0195f3a2-b4c6-7d8e-9f01-23456789abcd")})
        EXPECT_TRUE(isDeviceId(id)) << id.toStdString();
    // An id serves as a file name and a folder name in the storage, so separators, dots and the
    // empty text are refused, as are spaces and letters outside ASCII.
    for (const QString &id : {QString(), QStringLiteral(".."), QStringLiteral("a.b"), QStringLiteral("a/b"),
                              QStringLiteral("a b"), QString::fromUtf8("gerät")})
        EXPECT_FALSE(isDeviceId(id)) << id.toStdString();
    EXPECT_EQ(deviceOfFolder(folder("ab12")), "ab12");
    EXPECT_EQ(deviceOfFolder(file("ab12")), std::nullopt);
    EXPECT_EQ(deviceOfFolder(folder(".hidden")), std::nullopt);
}

TEST(SyncStorageTest, ReaderAcceptsAndRejectsContents)
{
    // Fractions are cut off, not rounded: 1.9 reads as 1. A missing format reads as 0, and a
    // number beyond the 64-bit range is held at the maximum.
    EXPECT_EQ(readFormat(R"({"format":1.9})"), 1);
    EXPECT_EQ(readFormat(R"({"app":"Quorvale"})"), 0);
    EXPECT_EQ(readFormat(R"({"format":2,"app":"Other"})"), 2);
    EXPECT_EQ(readFormat(R"({"format":1e300})"), std::numeric_limits<qint64>::max());
    for (const char *bad : {"[1]", R"({"format":"1"})", "{", "\xff{}"})
        EXPECT_ANY_THROW(readFormat(bad)) << bad;

    // The time has microseconds, but only milliseconds are kept: .123456 becomes .123.
    const auto named = readDeviceFile(R"({"id":"x","name":"Desk","lastSync":"2026-12-15T10:20:08.123456Z"})");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->name, "Desk");
    ASSERT_TRUE(named->lastSync);
    EXPECT_EQ(named->lastSync->toMSecsSinceEpoch(),
              QDateTime(QDate(2026, 12, 15), QTime(10, 20, 8, 123), QTimeZone::utc()).toMSecsSinceEpoch());
    // A missing name or an unparsable time leaves just that field empty; the rest of the file
    // still counts.
    const auto bare = readDeviceFile(R"({"lastSync":"yesterday"})");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->name, std::nullopt);
    EXPECT_EQ(bare->lastSync, std::nullopt);
    // Text that is not JSON or not valid UTF-8 gives nullopt, whereas valid JSON of the wrong
    // shape, tested below, throws.
    EXPECT_EQ(readDeviceFile("{not json"), std::nullopt);
    EXPECT_EQ(readDeviceFile("{\"name\":\"\xff\"}"), std::nullopt);
    for (const char *bad : {"[]", R"({"name":3})", R"({"lastSync":false})"})
        EXPECT_ANY_THROW(readDeviceFile(bad)) << bad;

    auto packed = [](const char *json) { return Gzip::compress(json); };
    try {
        // The entries are invalid too, so getting the message about the newer format proves that
        // the format is checked before the entries are looked at.
        readChangeFile(packed(R"({"format":2,"entries":"whatever"})"), QStringLiteral("cd34"));
        ADD_FAILURE() << "a newer format was read";
    } catch (const SyncFormatException &error) {
        EXPECT_EQ(error.message(), "Device cd34 uses a newer sync format.");
    }
    EXPECT_TRUE(readChangeFile(packed(R"({"entries":[]})"), QStringLiteral("cd34")).isEmpty());
    // Format 1.5 counts as 1, and an entry without "seen" is still accepted.
    const QByteArray good = packed(R"({"format":1.5,"entries":[{"seq":3,"entity":"releases","row":"r","fields":{},"hlc":"h"}]})");
    EXPECT_EQ(readChangeFile(good, QStringLiteral("cd34")).value(0).seq, 3);
    for (const QByteArray &bad : {packed(R"({"format":1})"), packed(R"({"entries":{}})"), packed(R"({"entries":[1]})"),
                                  packed(R"({"entries":[{"seq":1}]})"), packed("[]"), packed("{\"entries\":[\"\xff\"]}"),
                                  good.left(good.size() - 6), QByteArray("plain text")}) {
        // The shortened file loses 6 of the 8 bytes that end a gzip stream with its checksum and
        // length, so its JSON is complete and only the broken ending can cause the refusal.
        EXPECT_ANY_THROW(readChangeFile(bad, QStringLiteral("cd34")));
    }
}

TEST(SyncStorageTest, ReportTextForm)
{
    // Six different values, so that two swapped counters would show in the text.
    const SyncReport report{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(report.toString(), QString::fromUtf8("SyncReport(pushed: 1, pulled: 2, conflicts: 3, blobs ↑4 ↓5, missing 6)"));
}
