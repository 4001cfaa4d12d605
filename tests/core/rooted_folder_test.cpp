// File work below a root: nothing outside it is reached, writes replace files whole, and every
// system error arrives with its error number.
#include "core/gzip.h"
#include "core/rooted_folder.h"
#include "support/test_files.h"
#include "support/test_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

QStringList namesOf(const QList<RootedFolder::Entry> &entries)
{
    QStringList names;
    // The mark behind the name lets one comparison check both name and kind, as in "linked@" for a
    // link. Sorting makes the result independent of the order in which entries are listed.
    for (const auto &entry : entries)
        names.append(entry.name + (entry.kind == RootedFolder::Kind::Folder ? "/" : entry.kind == RootedFolder::Kind::Link ? "@" : ""));
    names.sort();
    return names;
}

// A folder below the test folder, with a file outside the root that links point at.
struct Rooted {
    // Members are built in this order: both paths need temp, and folder needs root.
    TestFolder temp;
    QString root = temp.file(QStringLiteral("root"));
    QString outside = temp.file(QStringLiteral("outside"));
    // Built before the constructor body creates the directory, so making a RootedFolder must not
    // require its root to exist.
    RootedFolder folder{root};

    Rooted()
    {
        QDir().mkpath(root);
        QDir().mkpath(outside);
        writeFile(outside + "/secret.txt", "secret");
    }
};

} // namespace

TEST(RootedFolderTest, WritesCreateParentsReplaceWholeAndLeaveNoTemporaryFile)
{
    Rooted r;
    r.folder.write(QStringLiteral("x/y/z.json"), "first", QStringLiteral(".tmp-1-z.json"));
    // Doubled and trailing slashes are ignored, so this names the same file as the write before.
    r.folder.write(QStringLiteral("x//y/z.json/"), "second", QStringLiteral(".tmp-2-z.json"));
    EXPECT_EQ(readFile(r.root + "/x/y/z.json"), QByteArray("second"));
    EXPECT_EQ(namesOf(*r.folder.list(QStringLiteral("x/y"))), QStringList{"z.json"});
    EXPECT_EQ(r.folder.read(QStringLiteral("x/y/z.json")), QByteArray("second"));
    // A missing file or parent folder is an ordinary answer, not an error, so callers can tell it
    // from a failed read, which throws.
    EXPECT_EQ(r.folder.read(QStringLiteral("x/none.json")), std::nullopt);
    EXPECT_EQ(r.folder.read(QStringLiteral("nowhere/none.json")), std::nullopt);
    EXPECT_EQ(r.folder.list(QStringLiteral("nowhere")), std::nullopt);
    // The empty path stands for the root itself.
    EXPECT_TRUE(r.folder.exists(QString()));
    EXPECT_TRUE(r.folder.exists(QStringLiteral("x/y")));
    EXPECT_FALSE(r.folder.exists(QStringLiteral("x/q")));

    r.folder.makeFolders(QStringLiteral("a/b"));
    // Repeating makeFolders or remove is no error: the wanted state is already there.
    r.folder.makeFolders(QStringLiteral("a/b"));
    EXPECT_TRUE(QFileInfo(r.root + "/a/b").isDir());
    r.folder.remove(QStringLiteral("x/y/z.json"), false);
    r.folder.remove(QStringLiteral("x/y/z.json"), false);
    EXPECT_FALSE(QFile::exists(r.root + "/x/y/z.json"));
    r.folder.write(QStringLiteral("x/y/w"), "w", QStringLiteral(".tmp-3-w"));
    r.folder.remove(QStringLiteral("x"), true);
    EXPECT_FALSE(QFile::exists(r.root + "/x"));
}

TEST(RootedFolderTest, NothingOutsideTheRootIsReached)
{
    Rooted r;
    ASSERT_EQ(::symlink(qPrintable(r.outside), qPrintable(r.root + "/linked")), 0);
    ASSERT_EQ(::symlink(qPrintable(r.outside + "/secret.txt"), qPrintable(r.root + "/secret.txt")), 0);

    // The second path enters a folder and then climbs two levels, one more than it went down.
    // There is no folder "a" here, so the refusal must come from the path itself and not from a
    // failed lookup.
    for (const QString &path : {QStringLiteral("../outside/secret.txt"), QStringLiteral("a/../../x")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_THROW(r.folder.read(path), PathRefused);
        EXPECT_THROW(r.folder.write(path, "x", QStringLiteral(".tmp-1-x")), PathRefused);
        EXPECT_THROW(r.folder.remove(path, true), PathRefused);
    }
    // Both paths stand for the root, which can be listed but neither replaced nor removed.
    EXPECT_THROW(r.folder.write(QString(), "x", QStringLiteral(".tmp-1-x")), PathRefused);
    EXPECT_THROW(r.folder.remove(QStringLiteral("/"), true), PathRefused);

    // Links are listed as links, never followed: reading through or at one fails, writing through
    // one fails, and removing one removes the link only.
    EXPECT_EQ(namesOf(*r.folder.list(QString())), (QStringList{"linked@", "secret.txt@"}));
    // The target exists, yet a link does not count as present. Reading it still throws instead of
    // giving the empty answer of a missing file.
    EXPECT_FALSE(r.folder.exists(QStringLiteral("secret.txt")));
    EXPECT_THROW(r.folder.read(QStringLiteral("secret.txt")), PosixError);
    EXPECT_THROW(r.folder.read(QStringLiteral("linked/secret.txt")), PosixError);
    EXPECT_THROW(r.folder.list(QStringLiteral("linked")), PosixError);
    EXPECT_THROW(r.folder.write(QStringLiteral("linked/new.txt"), "x", QStringLiteral(".tmp-1-new.txt")), PosixError);
    // The true asks for removal with contents, which would empty the outside folder if the link
    // were followed. The checks below show that its file survives.
    r.folder.remove(QStringLiteral("linked"), true);
    EXPECT_EQ(readFile(r.outside + "/secret.txt"), "secret");
    EXPECT_FALSE(QFile::exists(r.outside + "/new.txt"));

    // The root itself may be a link.
    ASSERT_EQ(::symlink(qPrintable(r.root), qPrintable(r.temp.file("alias"))), 0);
    RootedFolder alias(r.temp.file("alias"));
    alias.write(QStringLiteral("via-alias.txt"), "v", QStringLiteral(".tmp-1-via-alias.txt"));
    EXPECT_EQ(readFile(r.root + "/via-alias.txt"), "v");
}

TEST(RootedFolderTest, FailuresCarryTheirErrorNumberAndLeaveNoTemporaryFile)
{
    Rooted r;
    for (const char *call : {"open", "write", "fsync", "rename"}) {
        SCOPED_TRACE(call);
        // The hook receives the name of a system call and returns the error number it should fail
        // with; 0 lets the call go ahead. Each round thus breaks the write at a different stage.
        RootedFolder failing(r.root, [call](std::string_view name) { return name == call ? EACCES : 0; });
        try {
            failing.write(QStringLiteral("d/f.txt"), "bytes", QStringLiteral(".tmp-9-f.txt"));
            ADD_FAILURE() << "no error";
        } catch (const PosixError &error) {
            EXPECT_EQ(error.code(), EACCES);
            // The error names the path the caller passed, not the temporary file or the absolute
            // path.
            EXPECT_EQ(error.path(), "d/f.txt");
            EXPECT_FALSE(error.description().isEmpty());
        }
        // Depending on the stage that failed, "d" may be missing or empty; value_or makes both
        // count as 0 entries.
        EXPECT_EQ(r.folder.list(QStringLiteral("d")).value_or(QList<RootedFolder::Entry>()).size(), 0);
    }
    RootedFolder full(r.root, [](std::string_view name) { return name == "read" ? EIO : 0; });
    writeFile(r.root + "/f.txt", "x");
    EXPECT_THROW(full.read(QStringLiteral("f.txt")), PosixError);
    // Only folders below the root may be missing without an error; a missing root throws.
    EXPECT_THROW(RootedFolder(r.temp.file("missing")).list(QString()), PosixError);
    EXPECT_FALSE(RootedFolder(r.temp.file("missing")).rootExists());
    // A pipe is not a file: refused at once instead of waiting for a writer.
    ASSERT_EQ(::mkfifo(qPrintable(r.root + "/pipe"), 0600), 0);
    EXPECT_THROW(r.folder.read(QStringLiteral("pipe")), PosixError);
}

TEST(GzipTest, RoundTripsAndRefusesDamagedData)
{
    QByteArray text;
    for (int i = 0; i < 5000; ++i)
        text += "entry " + QByteArray::number(i) + ";";
    const QByteArray packed = Gzip::compress(text, 6);
    ASSERT_GE(packed.size(), 10);
    EXPECT_EQ(packed.left(3), QByteArray("\x1f\x8b\x08")); // gzip member, deflate
    EXPECT_EQ(Gzip::decompress(packed), text);
    EXPECT_EQ(Gzip::decompress(Gzip::compress(QByteArray())), QByteArray());
    // A cut stream must throw, not return the part unpacked so far.
    EXPECT_THROW(Gzip::decompress(packed.left(packed.size() / 2)), std::runtime_error);
    EXPECT_THROW(Gzip::decompress("not gzip at all"), std::runtime_error);
    QByteArray flipped = packed;
    // The XOR is sure to change the byte. Even if the damaged stream still unpacks, the checksum
    // at the end of the gzip member exposes it.
    flipped[packed.size() / 2] = char(flipped[packed.size() / 2] ^ 0x55);
    EXPECT_THROW(Gzip::decompress(flipped), std::runtime_error);
}
