// A sync storage in a folder, reached by its path or through a bookmark and the files plugin: file
// errors become messages the user can act on.
#include "channel/plugin_registry.h"
#include "data/sync/sync_test_support.h"
#include "quor_files/host/folder_bookmark.h"
#include "quor_files/host/quor_files_plugin.h"
#include "services/sync/bookmark_folder_access.h"
#include "services/sync/folder_transport.h"
#include "services/sync/io_folder_access.h"
#include "sync_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

using namespace quorvale;
using namespace quorvale::test;
using quorvale::host::QuorFilesPlugin;

namespace {

// Runs a task that is expected to fail and returns its message. Each such failure must be neither
// an authentication error nor carry an HTTP status, since no server is involved. Other exception
// types pass through and fail the test, and a task that succeeds yields a text that matches no
// expected message.
template<typename T>
QString failureOf(QCoro::Task<T> &&task)
{
    try {
        await(std::move(task));
    } catch (const SyncTransportException &error) {
        EXPECT_FALSE(error.isAuth());
        EXPECT_FALSE(error.httpStatus());
        return error.message();
    }
    return QStringLiteral("<no failure>");
}

// Every operation of the transport, each failing with the message it gives.
QStringList operationFailures(FolderTransport &transport)
{
    // test() is left out because it words a missing folder differently from these four. The
    // operations run in the order written, as a braced list is evaluated from left to right.
    return {failureOf(transport.read(QStringLiteral("format.json"))), failureOf(transport.write(QStringLiteral("a/b"), "x")),
            failureOf(transport.list(QStringLiteral("blobs"))), failureOf(transport.ensureDir(QStringLiteral("devices")))};
}

// The hook is given the name of a file system call and returns the errno it should fail with, or 0
// to let it go on.
FolderTransport plainFolder(const QString &root, RootedFolder::FaultHook faults = {})
{
    return FolderTransport(std::make_shared<IoFolderAccess>(root, std::move(faults)));
}

// The files plugin serving the channel in this process.
class BookmarkFolderTest : public ::testing::Test {
protected:
    void SetUp() override { plugin.serve(HostChannel(QuorFilesPlugin::kChannel)); }
    // The registry is shared by the whole process and outlives this test's plugin, so the handler
    // has to go before the plugin is destroyed with the fixture.
    void TearDown() override { PluginRegistry::instance().removeHandler(PluginRegistry::Side::Host, QuorFilesPlugin::kChannel); }

    QuorFilesPlugin plugin;
    TestFolder temp;
};

} // namespace

TEST(FolderTransportTest, TypedFolderWorksAndHidesWhatIsNotStorage)
{
    TestFolder temp;
    const QString root = temp.file(QStringLiteral("sync"));
    // The root must exist beforehand; a missing one is reported as an error, as the next test
    // shows.
    QDir().mkpath(root);
    FolderTransport transport = plainFolder(root);

    await(transport.test());
    // The check leaves no probe file behind in the user's folder.
    EXPECT_FALSE(QFile::exists(root + "/" + FolderTransport::probeName));

    // The parent folders changes and dev1 do not exist yet; writing creates them.
    await(transport.write(QStringLiteral("changes/dev1/000000000001-000000000001.json.gz"), "gz"));
    EXPECT_EQ(readFile(root + "/changes/dev1/000000000001-000000000001.json.gz"), "gz");
    EXPECT_EQ(filesBelow(root + "/changes"), QStringList{"dev1/000000000001-000000000001.json.gz"});
    // Below an existing root, something missing is no error: a file reads as nullopt and a folder
    // lists as empty.
    EXPECT_EQ(await(transport.read(QStringLiteral("changes/dev1/none"))), std::nullopt);
    EXPECT_EQ(await(transport.list(QStringLiteral("nowhere"))), QList<RemoteEntry>());

    writeFile(root + "/blobs/a", "a");
    writeFile(root + "/blobs/.b", "b");
    writeFile(root + "/blobs/sub/c", "c");
    writeFile(temp.file("outside/secret"), "s");
    // A link inside the storage that leads out of it: it must neither be listed nor followed.
    ASSERT_EQ(::symlink(qPrintable(temp.file("outside")), qPrintable(root + "/blobs/link")), 0);
    QList<RemoteEntry> listed = await(transport.list(QStringLiteral("blobs")));
    // Sorted because the listing promises no order.
    std::sort(listed.begin(), listed.end(), [](const auto &x, const auto &y) { return x.name < y.name; });
    // The dot file and the link are left out, and sub appears without its content, as only one
    // level is listed.
    EXPECT_EQ(listed, (QList<RemoteEntry>{{"a", false, 1}, {"sub", true}}));
    // Refused with an error and not reported as missing. 13 is the length of the prefix "Sync
    // folder: "; the rest of the message is left open.
    EXPECT_EQ(failureOf(transport.read(QStringLiteral("blobs/link/secret"))).left(13), "Sync folder: ");
    EXPECT_EQ(failureOf(transport.read(QStringLiteral("../outside/secret"))).left(13), "Sync folder: ");
}

TEST(FolderTransportTest, FileErrorsBecomeMessagesTheUserCanActOn)
{
    TestFolder temp;
    const QString missing = temp.file(QStringLiteral("gone"));
    FolderTransport absent = plainFolder(missing);
    EXPECT_EQ(failureOf(absent.test()), QString::fromUtf8("Folder doesn’t exist: ") + missing);
    for (const QString &message : operationFailures(absent))
        EXPECT_EQ(message, "Sync folder unreachable: " + missing);

    const QString root = temp.file(QStringLiteral("sync"));
    QDir().mkpath(root);
    struct Case {
        int error;
        QString message;
    };
    // Both permission errors lead to the same hint. Any other error shows the system's text and
    // the full path of the file.
    for (const Case &c : {Case{EACCES, FolderTransport::permissionHint()}, Case{EPERM, FolderTransport::permissionHint()},
                          Case{EIO, "Sync folder: " + qt_error_string(EIO) + " (" + root + "/a/b)"}}) {
        SCOPED_TRACE(c.error);
        // Only "open" fails. The hook holds a reference to c, which is valid because the transport
        // does not outlive the loop pass.
        FolderTransport failing = plainFolder(root, [&c](std::string_view call) { return call == "open" ? c.error : 0; });
        EXPECT_EQ(failureOf(failing.write(QStringLiteral("a/b"), "x")), c.message);
    }
    // The cases above compare against this same function, so its wording is fixed here.
    EXPECT_EQ(FolderTransport::permissionHint(),
              QString::fromUtf8("No access to the sync folder – please choose it again with the folder button."));
}

TEST_F(BookmarkFolderTest, PickedFolderWorksThroughThePlugin)
{
    const QString root = temp.file(QStringLiteral("picked"));
    QDir().mkpath(root);
    FolderTransport transport(std::make_shared<BookmarkFolderAccess>(host::FolderBookmark::create(root), root));
    await(transport.test());
    await(transport.write(QStringLiteral("devices/d.json"), "{}"));
    EXPECT_EQ(await(transport.read(QStringLiteral("devices/d.json"))), QByteArray("{}"));
    EXPECT_EQ(await(transport.list(QStringLiteral("devices"))), (QList<RemoteEntry>{{"d.json", false, 2}}));
    await(transport.ensureDir(QStringLiteral("blobs")));
    EXPECT_TRUE(QFileInfo(root + "/blobs").isDir());
    // Only files are counted, so the empty blobs folder does not appear; a leftover probe file
    // would.
    EXPECT_EQ(filesBelow(root), QStringList{"devices/d.json"});
}

TEST_F(BookmarkFolderTest, ALostFolderIsReportedWithThePluginsMessageOrItsPath)
{
    // The folder is gone: the bookmark no longer opens.
    const QString root = temp.file(QStringLiteral("picked"));
    QDir().mkpath(root);
    // Has to be created while the folder still exists, before it is removed on the next line.
    const QString bookmark = host::FolderBookmark::create(root);
    QDir(root).removeRecursively();
    // The plugin's own text is passed on unchanged after the prefix, followed by the system's text
    // for ENOENT.
    const QString lost = QString::fromUtf8("Sync folder: Ordner nicht mehr erreichbar – bitte neu auswählen (")
        + qt_error_string(ENOENT) + ")";
    FolderTransport unopened(std::make_shared<BookmarkFolderAccess>(bookmark, root));
    EXPECT_EQ(failureOf(unopened.test()), lost);
    for (const QString &message : operationFailures(unopened))
        EXPECT_EQ(message, lost);

    // Something else stands under the path now, and it is no folder.
    writeFile(root, "not a folder");
    // Uses the same bookmark, but the path exists again, now as a file. The messages therefore
    // name the path given as the second argument instead of quoting the plugin.
    FolderTransport replaced(std::make_shared<BookmarkFolderAccess>(bookmark, root));
    EXPECT_EQ(failureOf(replaced.test()), QString::fromUtf8("Folder doesn’t exist: ") + root);
    for (const QString &message : operationFailures(replaced))
        EXPECT_EQ(message, "Sync folder unreachable: " + root);
}
