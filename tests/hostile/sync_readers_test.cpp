// The readers of the shared sync storage against hostile files: each is refused with its message
// and nothing of it reaches the database.
#include "core/bounded_json.h"
#include "core/gzip.h"
#include "services/sync/sync_fixture.h"
#include "services/sync/sync_storage.h"
#include "support/hostile_input.h"

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// The same id as in the "device" member of entryWith, so that a difference of device cannot be the
// reason for a refusal.
const QString deviceB = QStringLiteral("b7");

QByteArray entryWith(const QByteArray &member)
{
    // member is spliced in behind the last member of the one entry, so it must be empty or start
    // with a comma: with ,"seen":[1] the text ends in "hlc":"h","seen":[1]}]}.
    return R"({"format":1,"device":"b7","entries":[{"seq":1,"entity":"releases","row":"r","fields":{},"hlc":"h")" + member +
           "}]}";
}

// The message a read ends with; empty when it did not fail.
template<typename Read>
QString failureOf(Read read)
{
    try {
        read();
    } catch (const FormatException &error) {
        return error.message();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}

TEST(HostileSyncFiles, ChangeFilesAreRefusedWithTheirMessage)
{
    // Each message tells what refused the file: gzip, the size after unpacking, the JSON text with
    // its depth, or the type of a member. 1 GiB is 16 times the 64 MiB limit; maxChangeFileSize +
    // 1 is the smallest size past it.
    const struct {
        const char *name;
        QByteArray packed;
        QString message;
    } cases[] = {
        {"a few hundred thousand levels deep", Gzip::compress(deeplyNested(300'000)),
         "change file is nested more than 256 levels deep"},
        {"nested deeply inside an entry", Gzip::compress(entryWith(",\"seen\":" + deeplyNested(5000, '[', ']'))),
         "change file is nested more than 256 levels deep"},
        {"1 MB that unpacks to 1 GiB", gzipOfZeros(qint64(1) << 30), "change file is larger than 64 MiB unpacked"},
        {"just past the limit", gzipOfZeros(SyncStorage::maxChangeFileSize + 1), "change file is larger than 64 MiB unpacked"},
        {"not JSON", Gzip::compress("{\"entries\":[}"), "change file is not JSON"},
        {"cut in half", Gzip::compress(entryWith("")).left(40), "gzip: unexpected end of data"},
        {"not gzip", "{\"entries\":[]}", "gzip: incorrect header check"},
        {"no object", Gzip::compress("[]"), "change file: not a JSON object"},
        {"entries that are no list", Gzip::compress(R"({"entries":{}})"), "change file: \"entries\" is not an array"},
        {"a format that is text", Gzip::compress(R"({"format":"1","entries":[]})"), "change file: \"format\" is not a number"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf([&] { SyncStorage::readChangeFile(c.packed, deviceB); }), c.message);
    }
    // Entries of the wrong types are refused, each with its own reason.
    for (const QByteArray &member : {QByteArray(R"(,"seen":[1])"), QByteArray(R"(,"seen":{"a":"x"})")}) {
        SCOPED_TRACE(member.toStdString());
        // These files are valid gzip and JSON within the limits, so the failure has to come from
        // the check of the entry itself. The wording is left open.
        EXPECT_FALSE(failureOf([&] { SyncStorage::readChangeFile(Gzip::compress(entryWith(member)), deviceB); }).isEmpty());
    }
    const QByteArray wrongTypes = R"({"entries":[{"seq":"1","entity":"releases","row":"r","fields":[],"hlc":"h"}]})";
    EXPECT_FALSE(failureOf([&] { SyncStorage::readChangeFile(Gzip::compress(wrongTypes), deviceB); }).isEmpty());
}

TEST(HostileSyncFiles, DeviceFilesAndTheFormatMarkerAreRefusedWithTheirMessage)
{
    // An object needs a key before each value, so a parser would stop at {{ for its syntax. With
    // {"a": in place of each opening brace, the depth is what it meets first.
    const QByteArray deep = deeplyNested(300'000, '{', '}').replace("{", "{\"a\":");
    EXPECT_EQ(failureOf([&] { SyncStorage::readDeviceFile("{\"name\":" + deeplyNested(100'000) + "}"); }),
              "device file is nested more than 256 levels deep");
    EXPECT_EQ(failureOf([&] { SyncStorage::readDeviceFile(R"({"name":7})"); }), "device file: \"name\" is not a text");
    EXPECT_EQ(failureOf([&] { SyncStorage::readDeviceFile("[]"); }), "device file: not a JSON object");
    // What is no JSON at all is passed over as before: the device keeps what is known of it.
    EXPECT_EQ(SyncStorage::readDeviceFile("{\"name\":"), std::nullopt);

    EXPECT_EQ(failureOf([&] { SyncStorage::readFormat(deeplyNested(300'000)); }),
              "format.json is nested more than 256 levels deep");
    EXPECT_EQ(failureOf([&] { SyncStorage::readFormat(deep); }), "format.json is nested more than 256 levels deep");
    EXPECT_EQ(failureOf([&] { SyncStorage::readFormat(R"({"format":"2"})"); }), "format.json: \"format\" is not a number");
    // Stricter than for a device file: text that is no JSON gives nullopt there but an error here.
    EXPECT_EQ(failureOf([&] { SyncStorage::readFormat(""); }), "format.json is not JSON");
}

TEST(HostileSyncFiles, ARunOverHostileFilesOfAnotherDeviceWritesNothingOfThem)
{
    SharedStorage storage(SharedStorage::folderKind);
    SyncPeer reader(QStringLiteral("a1"), storage.transport());
    // The first run comes before the snapshot, so that whatever a new device writes by itself is
    // already in before and cannot look like a result of the hostile files.
    reader.sync();
    const QStringList before = reader.device.synchronisedTables();
    // The files are laid straight into the change folder of device b7, so the reader finds them as
    // if that device had sent them.
    const QString folder = storage.path(SyncStorage::changeFolderPath(deviceB));
    QDir().mkpath(folder);
    const QList<QByteArray> files{Gzip::compress(deeplyNested(300'000)), gzipOfZeros(qint64(256) << 20),
                                  Gzip::compress(entryWith(",\"seen\":" + deeplyNested(5000)))};
    for (const QByteArray &bytes : files) {
        // Each round writes under the same name, and Truncate keeps the tail of a longer earlier
        // file from staying behind the new bytes.
        QFile file(folder + QLatin1Char('/') + SyncStorage::changeFileName(1, 500));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        try {
            reader.sync();
        } catch (const std::exception &) {
            // Whether the run reports the file or passes it over, it applies nothing of it.
        }
        EXPECT_EQ(reader.device.synchronisedTables(), before);
        // A cursor still at 0 shows that the run did not count the refused file as taken in, which
        // the tables alone would not tell.
        EXPECT_EQ(reader.device.cursorFor(deviceB), 0);
    }
}

} // namespace
