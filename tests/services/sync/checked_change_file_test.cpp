// A change file is taken only whole and only as its name declares: every entry's number within the
// name's range, in ascending order; anything else marks the file as damaged, naming device and file.
#include "core/gzip.h"
#include "services/sync/checked_change_file.h"
#include "services/sync/sync_report.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

const QString kDevice = QStringLiteral("3fa2b4c6d8e0f1a2");

// A change file holding one entry per number, in the order given.
QByteArray fileOf(const QList<qint64> &numbers)
{
    // Only the numbers differ between files built here, so a verdict on an unshortened one can
    // depend on nothing else.
    QByteArray entries;
    for (const qint64 seq : numbers) {
        if (!entries.isEmpty())
            entries += ',';
        entries += QByteArray(R"({"seq":)") + QByteArray::number(seq)
            + R"(,"entity":"releases","row":"r","fields":{},"hlc":"000000000000100-00000-3fa2b4c6d8e0f1a2"})";
    }
    // The device inside the document is "x" on purpose: the changes read must carry the device
    // passed by the caller, as checked below.
    return Gzip::compress(R"({"format":1,"device":"x","entries":[)" + entries + "]}");
}

} // namespace

TEST(CheckedChangeFileTest, EntriesMustLieInTheNamedRangeInOrder)
{
    // Both ends belong to the range: 501 and 1000 are accepted, 500 and 1001 are not.
    const SyncStorage::ChangeFileName name{QStringLiteral("000000000501-000000001000.json.gz"), 501, 1000};
    struct Case {
        const char *name;
        QByteArray bytes;
        bool damaged;
    };
    // Numbers must rise strictly, so 501 twice is damaged, but they need not be complete: 600 and
    // 700 alone pass, and so does an empty list. Cutting 8 bytes removes just the gzip trailer
    // with checksum and length, so the compressed data is still whole and only the missing end
    // gives the damage away.
    const QList<Case> cases{
        {"the whole range", fileOf({501, 502, 999, 1000}), false},
        {"a part of it, with gaps", fileOf({600, 700}), false},
        {"no entries", fileOf({}), false},
        {"one beyond the range", fileOf({501, 502, 999999999}), true},
        {"one just after the range", fileOf({1000, 1001}), true},
        {"one before the range", fileOf({500, 501}), true},
        {"a number no integer holds (read as 0)",
         Gzip::compress(R"({"entries":[{"seq":99999999999999999999999,"entity":"releases","row":"r","fields":{},)"
                        R"("hlc":"000000000000100-00000-3fa2b4c6d8e0f1a2"}]})"),
         true},
        {"out of order", fileOf({501, 503, 502}), true},
        {"repeated", fileOf({501, 501}), true},
        {"cut short", fileOf({501, 502}).chopped(8), true},
        {"not gzip", QByteArray("plain text"), true},
        {"not JSON", Gzip::compress("{\"entries\":["), true},
        {"entries no array", Gzip::compress(R"({"entries":{}})"), true},
        {"an entry without its keys", Gzip::compress(R"({"entries":[{"seq":501}]})"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both outcomes are checked: returning normally requires an intact case, the catch a
        // damaged one. An exception of another type is not caught here and fails the test.
        try {
            const QList<RemoteChange> changes = readCheckedChangeFile(c.bytes, kDevice, name);
            EXPECT_FALSE(c.damaged);
            for (const RemoteChange &change : changes)
                EXPECT_EQ(change.device, kDevice);
        } catch (const DamagedChangeFileException &error) {
            EXPECT_TRUE(c.damaged) << error.what();
            EXPECT_EQ(error.device(), kDevice);
            EXPECT_EQ(error.file(), name.name);
            // The message names the file without its .json.gz ending, while error.file() keeps the
            // full name.
            EXPECT_EQ(error.message(), "Change file 000000000501-000000001000 of device " + kDevice
                                           + " is damaged; waiting for that device to write it again.");
        }
    }

    // A newer writer is not a damaged file: it keeps its own message.
    EXPECT_THROW(readCheckedChangeFile(Gzip::compress(R"({"format":2,"entries":[]})"), kDevice, name), SyncFormatException);
}

TEST(CheckedChangeFileTest, ReportTextNamesHeldBackDevicesOnlyWhenThereAreAny)
{
    // The values fill the members in order, from pushed to missing. devicesHeldBack is not among
    // them, and the first text leaves that part out.
    SyncReport report{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(report.toString(), QString::fromUtf8("SyncReport(pushed: 1, pulled: 2, conflicts: 3, blobs ↑4 ↓5, missing 6)"));
    report.devicesHeldBack = 2;
    EXPECT_EQ(report.toString(),
              QString::fromUtf8("SyncReport(pushed: 1, pulled: 2, conflicts: 3, blobs ↑4 ↓5, missing 6, held back 2)"));
}
