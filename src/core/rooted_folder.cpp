/*
 * Carries out file operations below a root folder through directory descriptors instead of joined
 * path strings. An operation splits its path, walks from the root to the parent folder one piece
 * at a time, and then acts on the last piece relative to that parent's descriptor. Because each
 * step starts from a folder already held open, renaming or swapping a parent meanwhile cannot
 * redirect the work. Missing items come back as an empty result where the operation allows it,
 * other failures as exceptions carrying the caller's path. Descriptors are owned by a small
 * move-only wrapper, so an exception part way through closes them.
 */
#include "core/rooted_folder.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvale {

// The message reads like: open "a/b": No such file or directory. Base classes are initialised
// before members, so the text is built from call and path before they are moved away.
PosixError::PosixError(int code, QString call, QString path)
    : std::runtime_error(QStringLiteral("%1 \"%2\": %3").arg(call, path, qt_error_string(code)).toStdString()),
      Failure(FailureKind::files),
      _code(code), _call(std::move(call)), _path(std::move(path))
{
}

QString PosixError::description() const
{
    return qt_error_string(_code);
}

PathRefused::PathRefused(QString path)
    : std::invalid_argument(("Path refused: " + path).toStdString()), Failure(FailureKind::files), _path(std::move(path))
{
}

// Sole owner of a file descriptor, closed on destruction; -1 means that it holds none. After
// release() the caller must close the descriptor.
class RootedFolder::Fd {
public:
    explicit Fd(int fd) : _fd(fd) {}
    Fd(Fd &&other) noexcept : _fd(std::exchange(other._fd, -1)) {}
    // Swapping hands the old descriptor to the source. In openFolder() the source is a temporary,
    // so the parent folder is closed as soon as the assignment statement ends.
    Fd &operator=(Fd &&other) noexcept
    {
        std::swap(_fd, other._fd);
        return *this;
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd()
    {
        if (_fd >= 0)
            ::close(_fd);
    }
    int get() const { return _fd; }
    int release() { return std::exchange(_fd, -1); }

private:
    int _fd;
};

namespace {

// With these flags a link or a plain file standing where a folder is expected makes the open fail
// instead of being followed or read.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

QByteArray encoded(const QString &name)
{
    return QFile::encodeName(name);
}

RootedFolder::Kind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return RootedFolder::Kind::File;
    if (S_ISDIR(mode))
        return RootedFolder::Kind::Folder;
    if (S_ISLNK(mode))
        return RootedFolder::Kind::Link;
    return RootedFolder::Kind::Other;
}

// Retries a call interrupted by a signal.
template<typename F>
auto retrying(F call)
{
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

} // namespace

RootedFolder::RootedFolder(QString root, FaultHook faults) : _root(std::move(root)), _faults(std::move(faults)) {}

// Throws the injected error as if the call itself had failed. It cleans up nothing, so write()
// uses its own variant once the temporary file exists.
void RootedFolder::check(std::string_view call, const QString &path) const
{
    if (!_faults)
        return;
    if (const int code = _faults(call))
        throw PosixError(code, QString::fromLatin1(call.data(), qsizetype(call.size())), path);
}

QString RootedFolder::temporaryName(const QString &name)
{
    return QStringLiteral(".tmp-%1-%2").arg(QRandomGenerator::global()->generate()).arg(name);
}

QStringList RootedFolder::pieces(const QString &path)
{
    // Empty pieces vanish, so "/a//b/" gives "a" and "b", and a leading slash does not make the
    // path absolute. An empty path gives an empty list, which stands for the root.
    QStringList pieces = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.contains(QStringLiteral("..")))
        throw PathRefused(path);
    return pieces;
}

bool RootedFolder::rootExists() const
{
    struct stat info {};
    return !_root.isEmpty() && ::stat(encoded(_root).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

RootedFolder::Fd RootedFolder::openRoot(const QString &path) const
{
    check("open", path);
    // The root is the user's choice and may be a link; only what lies below it is held to the root.
    const int fd = retrying([&] { return ::open(encoded(_root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0)
        throw PosixError(errno, QStringLiteral("open"), path);
    return Fd(fd);
}

// Opens each piece relative to the folder before it, holding only the latest one open. For "a" and
// "b" it opens the root, then "a" in it, then "b" in "a". An empty list returns the root itself.
// The path argument serves error messages only.
std::optional<RootedFolder::Fd> RootedFolder::openFolder(const QStringList &pieces, bool create,
                                                         const QString &path) const
{
    Fd folder = openRoot(path);
    for (const QString &piece : pieces) {
        const QByteArray name = encoded(piece);
        check("open", path);
        int fd = retrying([&] { return ::openat(folder.get(), name.constData(), kFolderFlags); });
        if (fd < 0 && errno == ENOENT) {
            if (!create)
                return std::nullopt;
            check("mkdir", path);
            // EEXIST means that someone else created the item since the failed open. The second
            // open uses the same flags, so a link or file that appeared there is still refused.
            if (::mkdirat(folder.get(), name.constData(), 0777) != 0 && errno != EEXIST)
                throw PosixError(errno, QStringLiteral("mkdir"), path);
            fd = retrying([&] { return ::openat(folder.get(), name.constData(), kFolderFlags); });
        }
        if (fd < 0)
            throw PosixError(errno, QStringLiteral("open"), path);
        folder = Fd(fd);
    }
    return folder;
}

QList<RootedFolder::Entry> RootedFolder::entriesOf(int folder, const QString &path) const
{
    check("opendir", path);
    // closedir() also closes the descriptor given to the stream, so the stream gets a duplicate
    // and the caller's folder stays usable. Both share one read position, so each listing needs a
    // freshly opened folder; a second one on the same descriptor would start where the first
    // stopped.
    const int listed = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    DIR *stream = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!stream) {
        // Saved first, because close() may overwrite errno.
        const int code = errno;
        if (listed >= 0)
            ::close(listed);
        throw PosixError(code, QStringLiteral("opendir"), path);
    }
    QList<Entry> entries;
    // readdir() returns null both at the end and on failure, and only errno tells them apart. It
    // is cleared again after each item because fstatat() may have set it.
    errno = 0;
    while (const dirent *item = ::readdir(stream)) {
        const QByteArray raw(item->d_name);
        if (raw != "." && raw != "..") {
            struct stat info {};
            // An item gone since the folder was read is left out.
            if (::fstatat(folder, item->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
                const Kind kind = kindOf(info.st_mode);
                entries.append({QFile::decodeName(raw), kind, kind == Kind::File ? qint64(info.st_size) : 0});
            }
        }
        errno = 0;
    }
    // Taken before closedir(), which may change errno.
    const int code = errno;
    ::closedir(stream);
    if (code != 0)
        throw PosixError(code, QStringLiteral("readdir"), path);
    return entries;
}

std::optional<QList<RootedFolder::Entry>> RootedFolder::list(const QString &path) const
{
    std::optional<Fd> folder = openFolder(pieces(path), false, path);
    if (!folder)
        return std::nullopt;
    return entriesOf(folder->get(), path);
}

std::optional<QByteArray> RootedFolder::read(const QString &path) const
{
    QStringList names = pieces(path);
    if (names.isEmpty())
        throw PathRefused(path);
    const QByteArray name = encoded(names.takeLast());
    std::optional<Fd> folder = openFolder(names, false, path);
    if (!folder)
        return std::nullopt;
    check("open", path);
    // Non-blocking, so that a pipe placed here cannot hold the read up; it is refused below.
    const int fd = retrying([&] {
        return ::openat(folder->get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    });
    if (fd < 0 && errno == ENOENT)
        return std::nullopt;
    if (fd < 0)
        throw PosixError(errno, QStringLiteral("open"), path);
    const Fd file(fd);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        throw PosixError(errno, QStringLiteral("stat"), path);
    // Checked on the open descriptor rather than by name, so the item examined is the very one
    // that is read.
    if (!S_ISREG(info.st_mode))
        throw PosixError(S_ISDIR(info.st_mode) ? EISDIR : EINVAL, QStringLiteral("read"), path);
    QByteArray bytes;
    // The measured size only avoids reallocations. The loop reads until the system reports the
    // end, so a file that grew or shrank since then is still read to its current end.
    bytes.reserve(qsizetype(info.st_size));
    char buffer[65536];
    for (;;) {
        check("read", path);
        const ssize_t got = retrying([&] { return ::read(file.get(), buffer, sizeof buffer); });
        if (got < 0)
            throw PosixError(errno, QStringLiteral("read"), path);
        if (got == 0)
            return bytes;
        bytes.append(buffer, qsizetype(got));
    }
}

bool RootedFolder::exists(const QString &path) const
{
    QStringList names = pieces(path);
    if (names.isEmpty())
        return rootExists();
    const QByteArray name = encoded(names.takeLast());
    std::optional<Fd> folder = openFolder(names, false, path);
    if (!folder)
        return false;
    struct stat info {};
    check("stat", path);
    // Links are examined themselves and not followed, so a link counts as absent even when its
    // target exists.
    if (::fstatat(folder->get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return false;
        throw PosixError(errno, QStringLiteral("stat"), path);
    }
    const Kind kind = kindOf(info.st_mode);
    return kind == Kind::File || kind == Kind::Folder;
}

// The temporary name must not be in use in the target's folder: O_EXCL makes the open fail with
// EEXIST rather than overwrite it. Simultaneous writes into one folder therefore need different
// names.
void RootedFolder::write(const QString &path, const QByteArray &bytes, const QString &tempName) const
{
    QStringList names = pieces(path);
    if (names.isEmpty())
        throw PathRefused(path);
    const QByteArray name = encoded(names.takeLast());
    const QByteArray temp = encoded(tempName);
    // With create set, openFolder() returns a folder or throws, so there is always a value to
    // take.
    Fd folder = *openFolder(names, true, path);
    check("open", path);
    const int fd = retrying([&] {
        return ::openat(folder.get(), temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    });
    if (fd < 0)
        throw PosixError(errno, QStringLiteral("open"), path);
    Fd file(fd);
    // Ends every failure after the temporary file was created. errno is saved before close() and
    // unlinkat() can change it, and release() keeps the destructor from closing the same
    // descriptor again. It always throws, so callers need no return after it.
    auto fail = [&](const char *call) {
        const int code = errno;
        ::close(file.release());
        ::unlinkat(folder.get(), temp.constData(), 0);
        throw PosixError(code, QString::fromLatin1(call), path);
    };
    // Like check(), but it goes through fail(), so an injected error also removes the temporary
    // file.
    auto injected = [&](std::string_view call) {
        if (_faults) {
            if (const int code = _faults(call)) {
                errno = code;
                fail(call.data());
            }
        }
    };
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        injected("write");
        const ssize_t written = retrying([&] { return ::write(file.get(), data, size_t(left)); });
        if (written < 0)
            fail("write");
        // A write may take fewer bytes than offered: if 4 of 10 are taken, the next round offers
        // the remaining 6.
        data += written;
        left -= written;
    }
    // The content must be on the disk before the rename gives it the target's name. Otherwise a
    // crash could leave the target with incomplete content.
    injected("fsync");
    if (::fsync(file.get()) != 0)
        fail("fsync");
    // Closing can report a delayed write error, so it counts as a failed write and the target
    // stays untouched. The descriptor is given up first and is not closed again, since its number
    // may already belong to another file.
    if (::close(file.release()) != 0) {
        const int code = errno;
        ::unlinkat(folder.get(), temp.constData(), 0);
        throw PosixError(code, QStringLiteral("close"), path);
    }
    // The file is closed by now, so fail() passes -1 to close(), which does nothing but set errno
    // after the code was saved.
    injected("rename");
    // Both names lie in the same open folder, so the rename replaces an existing target in one
    // step, and readers see either the old or the new content.
    if (::renameat(folder.get(), temp.constData(), folder.get(), name.constData()) != 0) {
        const int code = errno;
        ::unlinkat(folder.get(), temp.constData(), 0);
        throw PosixError(code, QStringLiteral("rename"), path);
    }
}

void RootedFolder::makeFolders(const QString &path) const
{
    // An empty path creates nothing and merely requires that the root can be opened.
    openFolder(pieces(path), true, path);
}

void RootedFolder::remove(const QString &path, bool recursive) const
{
    QStringList names = pieces(path);
    if (names.isEmpty())
        throw PathRefused(path);
    const QString last = names.takeLast();
    std::optional<Fd> folder = openFolder(names, false, path);
    if (!folder)
        return;
    struct stat info {};
    check("stat", path);
    if (::fstatat(folder->get(), encoded(last).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return;
        throw PosixError(errno, QStringLiteral("stat"), path);
    }
    // A link to a folder is not a folder here, so it falls through and only the link is removed.
    // Without recursive a folder is removed by AT_REMOVEDIR, which succeeds only when it is empty.
    if (S_ISDIR(info.st_mode) && recursive) {
        removeTree(folder->get(), last, path);
        return;
    }
    check("unlink", path);
    if (::unlinkat(folder->get(), encoded(last).constData(), S_ISDIR(info.st_mode) ? AT_REMOVEDIR : 0) != 0
        && errno != ENOENT)
        throw PosixError(errno, QStringLiteral("unlink"), path);
}

// Empties the folder depth first and then removes it through its parent. Every level keeps a
// descriptor open while its children are handled. An error stops the work at once and leaves
// whatever has not been removed yet.
void RootedFolder::removeTree(int parent, const QString &name, const QString &path) const
{
    const QByteArray raw = encoded(name);
    check("open", path);
    const int fd = retrying([&] { return ::openat(parent, raw.constData(), kFolderFlags); });
    if (fd < 0)
        throw PosixError(errno, QStringLiteral("open"), path);
    Fd folder(fd);
    const QList<Entry> items = entriesOf(folder.get(), path);
    for (const Entry &item : items) {
        const QString itemPath = path + QLatin1Char('/') + item.name;
        if (item.kind == Kind::Folder) {
            removeTree(folder.get(), item.name, itemPath);
        } else {
            check("unlink", itemPath);
            // An item that someone else removed since the listing is as good as removed here.
            if (::unlinkat(folder.get(), encoded(item.name).constData(), 0) != 0 && errno != ENOENT)
                throw PosixError(errno, QStringLiteral("unlink"), itemPath);
        }
    }
    check("unlink", path);
    if (::unlinkat(parent, raw.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT)
        throw PosixError(errno, QStringLiteral("unlink"), path);
}

} // namespace quorvale
