// The channel "quor_files" end to end: the library's facade calling the host's plugin.
#include "channel/method_channel.h"
#include "channel/plugin_registry.h"
#include "quor_files/host/folder_bookmark.h"
#include "quor_files/host/quor_files_plugin.h"
#include "quor_files/lib/quor_files.h"
#include "support/await.h"
#include "support/qt_print.h"
#include "support/test_files.h"
#include "support/test_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

using namespace quorvale;
using namespace quorvale::test;
using quorvale::host::FolderBookmark;
using quorvale::host::QuorFilesPlugin;

namespace {

// An answer of the channel as text: the value, or "code: message [details]" of an error.
QString answer(const QString &method, const QVariantMap &arguments)
{
    try {
        const QVariant value = await(MethodChannel(QuorFiles::channelName).invoke(method, arguments));
        // Null has to be told apart from an empty list: QVariant has no text form for a list, so
        // listing a missing folder gives "" in the table, while reading a missing file gives
        // "null".
        if (value.isNull())
            return QStringLiteral("null");
        if (value.typeId() == QMetaType::QByteArray)
            return QStringLiteral("bytes ") + QString::fromUtf8(value.toByteArray());
        return value.toString();
    } catch (const PlatformException &error) {
        QString text = error.code() + QStringLiteral(": ") + error.message();
        if (!error.details().isNull())
            text += QStringLiteral(" [") + error.details().toString() + QLatin1Char(']');
        return text;
    } catch (const MissingPluginException &) {
        return QStringLiteral("not implemented");
    }
}

class QuorFilesPluginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(root);
        serve({});
    }
    // Runs before the members are destroyed, so the channel is off the registry while the plugin
    // still exists.
    void TearDown() override { PluginRegistry::instance().removeHandler(PluginRegistry::Side::Host, QuorFilesPlugin::kChannel); }

    // Replaces the plugin and its handler, so a test can call this again midway to go on with
    // other options over the same folder.
    void serve(QuorFilesPlugin::Options options)
    {
        plugin = std::make_unique<QuorFilesPlugin>(nullptr, std::move(options));
        plugin->serve(HostChannel(QuorFilesPlugin::kChannel));
    }
    QVariantMap at(const QString &path, std::optional<QVariant> data = std::nullopt) const
    {
        QVariantMap arguments{{QStringLiteral("root"), root}, {QStringLiteral("path"), path}};
        if (data)
            arguments.insert(QStringLiteral("data"), *data);
        return arguments;
    }

    // Has to stand before root, whose initializer uses it, as members are built in the order of
    // their declaration.
    TestFolder temp;
    QString root = temp.file(QStringLiteral("root"));
    std::unique_ptr<QuorFilesPlugin> plugin;
};

} // namespace

TEST_F(QuorFilesPluginTest, MethodTableAnswersAndErrors)
{
    writeFile(root + "/a.json", "{}");
    // Takes the place of b.json: a dot before the name and .icloud after it mark a placeholder,
    // listed later as b.json with the 11 bytes of this text.
    writeFile(root + "/.b.json.icloud", "placeholder");
    writeFile(root + "/.hidden", "h");
    writeFile(root + "/.only.json.icloud", "p");
    QDir().mkpath(root + "/sub");
    writeFile(root + "/sub/inner/deep.txt", "d");
    // Lies outside root, but could be reached by climbing with .. or through the link below. The
    // table expects an error for both: path for the first, io with ENOTDIR for the second.
    writeFile(temp.file("outside/secret.txt"), "secret");
    ASSERT_EQ(::symlink(qPrintable(temp.file("outside")), qPrintable(root + "/link")), 0);

    struct Case {
        QString method;
        QVariantMap arguments;
        QString expected;
    };
    const QVariantMap none;
    // The rows share one folder and run in order: x/y/z.json is written and then read through a
    // path with extra slashes, and sub is found before it is deleted. The root itself, given as an
    // empty path, may be checked for existence but not written. A file present only as a
    // placeholder differs from a missing one: reading it is an ENOENT error instead of null.
    const QList<Case> cases{
        {"stat", at("a.json"), "not implemented"},
        {"list", {{"path", ""}}, "args: Argument fehlt: root/path"},
        {"read", {{"root", root}, {"path", 3}}, "args: Argument fehlt: root/path"},
        {"open", none, "args: Argument fehlt: bookmark"},
        {"open", {{"bookmark", "%%%"}}, "args: Argument fehlt: bookmark"},
        {"open", {{"bookmark", "eyJ2IjoxfQ==\n"}}, "args: Argument fehlt: bookmark"},
        {"bookmarkForPath", none, "args: Argument fehlt: path"},
        {"read", at("../outside/secret.txt"), "path: Ungültiger Pfad: ../outside/secret.txt"},
        {"write", at("", QByteArray("x")), "path: Ungültiger Pfad: "},
        {"delete", at("/"), "path: Ungültiger Pfad: /"},
        {"write", at("new.json"), "args: Argument fehlt: data"},
        {"write", at("new.json", QStringLiteral("text")), "args: Argument fehlt: data"},
        {"read", at("a.json"), "bytes {}"},
        {"read", at("missing.json"), "null"},
        {"read", at("only.json"), "io: " + qt_error_string(ENOENT) + " [POSIX 2]"},
        {"read", at("link/secret.txt"), "io: " + qt_error_string(ENOTDIR) + " [POSIX 20]"},
        {"exists", at("only.json"), "false"},
        {"exists", at("sub"), "true"},
        {"exists", at(""), "true"},
        {"list", at("missing"), ""},
        {"write", at("x/y/z.json", QByteArray("z")), "null"},
        {"read", at("x//y/z.json/"), "bytes z"},
        {"mkdir", at("m/n"), "null"},
        {"delete", at("nothing"), "null"},
        {"delete", at("only.json"), "null"},
        {"delete", at("sub"), "null"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.method + " " + c.arguments.value("path").toString()).toStdString());
        EXPECT_EQ(answer(c.method, c.arguments), c.expected);
    }
    EXPECT_TRUE(QFileInfo(root + "/m/n").isDir());
    EXPECT_FALSE(QFile::exists(root + "/sub"));
    // Deleting only.json answered null without touching its placeholder, which is why the name
    // still appears in the list below.
    EXPECT_TRUE(QFile::exists(root + "/.only.json.icloud"));
    EXPECT_FALSE(QFile::exists(root + "/new.json"));

    // Placeholders are listed under their names with their own size; hidden items and links are not.
    QList<FolderEntry> listed = await(QuorFiles::list(root, QString()));
    std::sort(listed.begin(), listed.end(), [](const auto &x, const auto &y) { return x.name < y.name; });
    // Sizes are byte counts: 2 for {} in a.json, 11 and 1 for the two placeholder texts, and 0 for
    // folders. The folder sub is gone because the table deleted it with its contents.
    EXPECT_EQ(listed, (QList<FolderEntry>{{"a.json", false, 2}, {"b.json", false, 11}, {"m", true, 0},
                                          {"only.json", false, 1}, {"x", true, 0}}));
    EXPECT_EQ(await(QuorFiles::list(root, QStringLiteral("a//"))), QList<FolderEntry>());
}

TEST_F(QuorFilesPluginTest, FileErrorsCarryTheirErrorNumber)
{
    struct Case {
        const char *call;
        int error;
        QString method;
        QVariantMap arguments;
    };
    writeFile(root + "/f.txt", "f");
    // A write passes through both a write and a rename step, so it has two rows; g.txt must not
    // exist after a failure at either.
    const QList<Case> cases{
        {"open", EACCES, "read", at("f.txt")},
        {"open", EPERM, "list", at("")},
        {"write", ENOSPC, "write", at("g.txt", QByteArray("g"))},
        {"rename", EXDEV, "write", at("g.txt", QByteArray("g"))},
        {"mkdir", EROFS, "mkdir", at("new/folder")},
        {"unlink", EBUSY, "delete", at("f.txt")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.call);
        // A fresh plugin for each row. The fault function returns the error number to raise, or 0
        // to let the call go ahead; c refers into the list, which outlives the loop.
        serve({.pickFolder = {}, .faults = [&c](std::string_view call) { return call == c.call ? c.error : 0; }});
        EXPECT_EQ(answer(c.method, c.arguments),
                  QStringLiteral("io: %1 [POSIX %2]").arg(qt_error_string(c.error)).arg(c.error));
    }
    EXPECT_FALSE(QFile::exists(root + "/g.txt"));
}

TEST_F(QuorFilesPluginTest, FoldersArePickedAndOpenedAgainByBookmark)
{
    // Empty at first, as when no folder is chosen. The picker below reads it at each call, so
    // setting it later changes the answer.
    std::optional<QString> choice;
    QStringList asked;
    serve({.pickFolder =
               [&](QString title, QString acceptLabel) -> QCoro::Task<std::optional<QString>> {
                   asked << title << acceptLabel;
                   co_return choice;
               },
           .faults = {}});
    EXPECT_EQ(await(QuorFiles::pickFolder()), std::nullopt);
    EXPECT_EQ(asked.value(1), QString::fromUtf8("Auswählen"));

    choice = root + "/./";
    const std::optional<PickedFolder> picked = await(QuorFiles::pickFolder());
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->path, root);
    EXPECT_EQ(await(QuorFiles::open(picked->bookmark)), *picked); // unchanged while the same folder stands there

    // Another folder under the same path: the answer carries a renewed bookmark for it.
    QDir().rename(root, temp.file(QStringLiteral("former")));
    // The first folder still exists under the name former, but open goes by the path and answers
    // with the new folder at root.
    QDir().mkpath(root);
    const PickedFolder renewed = await(QuorFiles::open(picked->bookmark));
    EXPECT_EQ(renewed.path, root);
    EXPECT_NE(renewed.bookmark, picked->bookmark);
    EXPECT_EQ(await(QuorFiles::open(renewed.bookmark)), renewed);

    // Gone: the "bookmark" error with the system's reason.
    QDir(root).removeRecursively();
    EXPECT_EQ(answer(QStringLiteral("open"), {{QStringLiteral("bookmark"), renewed.bookmark}}),
              QString::fromUtf8("bookmark: Ordner nicht mehr erreichbar – bitte neu auswählen (") + qt_error_string(ENOENT)
                  + ")");
    // Making a bookmark fails with the bare system reason; the sentence asking for a new choice
    // comes from open.
    EXPECT_EQ(answer(QStringLiteral("bookmarkForPath"), {{QStringLiteral("path"), root}}),
              "bookmark: " + qt_error_string(ENOENT));
    // Unlike the strings in the method table, this one gets past the argument check and fails
    // later, with EINVAL and the same message as a folder that is gone.
    EXPECT_EQ(answer(QStringLiteral("open"), {{QStringLiteral("bookmark"), QStringLiteral("bm90IGpzb24=")}}),
              QString::fromUtf8("bookmark: Ordner nicht mehr erreichbar – bitte neu auswählen (") + qt_error_string(EINVAL)
                  + ")");
    EXPECT_FALSE(answer(QStringLiteral("bookmarkForPath"), {{QStringLiteral("path"), temp.path()}}).isEmpty());
}

TEST(QuorFilesTest, AnswersOfTheWrongShapeFailTheCall)
{
    QVariant next;
    HostChannel(QuorFiles::channelName).setMethodCallHandler([&](const MethodCall &, std::shared_ptr<MethodReply> reply) {
        reply->success(next);
    });
    next = QVariant();
    // A null answer counts as nothing found: an empty list, false or no contents. For open it is
    // an error, as checked at the end.
    EXPECT_TRUE(await(QuorFiles::list(QStringLiteral("/r"), QString())).isEmpty());
    EXPECT_FALSE(await(QuorFiles::exists(QStringLiteral("/r"))));
    EXPECT_EQ(await(QuorFiles::read(QStringLiteral("/r"), QStringLiteral("f"))), std::nullopt);
    // A size given as 2.0 is taken as 2. A missing isDirectory means false, while a missing size
    // stays unset instead of becoming 0.
    next = QVariantList{QVariantMap{{"name", "a"}, {"size", 2.0}}, QVariantMap{{"name", "b"}, {"isDirectory", true}}};
    EXPECT_EQ(await(QuorFiles::list(QStringLiteral("/r"), QString())),
              (QList<FolderEntry>{{"a", false, 2}, {"b", true, std::nullopt}}));
    // In turn: an entry without a name, isDirectory as text, size as text, and an answer that is
    // no list. Each fails the whole call instead of giving a shorter list.
    for (const QVariant &bad : {QVariant(QVariantList{QVariantMap{{"size", 1}}}),
                                QVariant(QVariantList{QVariantMap{{"name", "a"}, {"isDirectory", "yes"}}}),
                                QVariant(QVariantList{QVariantMap{{"name", "a"}, {"size", "1"}}}), QVariant(QStringLiteral("x"))}) {
        next = bad;
        EXPECT_THROW(await(QuorFiles::list(QStringLiteral("/r"), QString())), std::runtime_error);
    }
    next = QVariantMap{{"path", "/p"}};
    EXPECT_THROW(await(QuorFiles::open(QStringLiteral("b"))), std::runtime_error);
    next = QVariant();
    EXPECT_THROW(await(QuorFiles::open(QStringLiteral("b"))), std::runtime_error);
    // The handler refers to the local next, so it must be removed before the test returns.
    PluginRegistry::instance().removeHandler(PluginRegistry::Side::Host, QuorFiles::channelName);
}
