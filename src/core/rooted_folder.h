#pragma once

#include "core/failure.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace quorvale {

// A system call that failed, with the operating system's error number.
class PosixError : public std::runtime_error, public Failure {
public:
    PosixError(int code, QString call, QString path);

    int code() const { return _code; }
    const QString &call() const { return _call; }
    const QString &path() const { return _path; }
    // The system's description of the error number.
    QString description() const;

private:
    int _code;
    QString _call;
    QString _path;
};

// A relative path that would leave its root (a ".." piece) or that names the root itself where an
// item below it is needed.
class PathRefused : public std::invalid_argument, public Failure {
public:
    explicit PathRefused(QString path);

    const QString &path() const { return _path; }

private:
    QString _path;
};

// File work below one root folder that never leaves it: paths are "/"-separated pieces relative to
// the root (empty pieces ignored, ".." refused), and every piece is opened relative to its parent
// without following symbolic links, so neither a crafted path nor a link placed inside the root
// reaches anything outside. The root itself may be a link. Failures throw PosixError naming the
// relative path of the operation.
class RootedFolder {
public:
    enum class Kind { File, Folder, Link, Other };
    struct Entry {
        QString name;
        Kind kind = Kind::Other;
        qint64 size = 0; // of a file; 0 otherwise
    };
    // Consulted before every system call with the call's name ("open", "read", "write", "fsync",
    // "rename", "mkdir", "stat", "unlink", "opendir"); a non-zero answer fails that call with it as
    // the error number. Lets tests produce errors that a privileged user never meets.
    using FaultHook = std::function<int(std::string_view call)>;

    explicit RootedFolder(QString root, FaultHook faults = {});

    const QString &root() const { return _root; }
    // Whether a folder stands at the root (reached through a link or not).
    bool rootExists() const;

    // ".tmp-" + a random number from 0 to 4294967295 + "-" + name: the temporary name of a write,
    // which listings of sync storages pass over.
    static QString temporaryName(const QString &name);
    // The pieces of a relative path; throws PathRefused for a ".." piece.
    static QStringList pieces(const QString &path);

    // The folder's direct items except "." and "..", in the order the system delivers them (hidden
    // names included, links reported as links); none when no folder is there.
    std::optional<QList<Entry>> list(const QString &path) const;
    // The content of a regular file; none when nothing is there. Anything but a regular file fails.
    std::optional<QByteArray> read(const QString &path) const;
    // Whether a file or folder (not a link) stands at the path; the empty path asks for the root.
    bool exists(const QString &path) const;
    // Replaces the file in one step: the bytes go to `tempName` in the target's folder, are flushed
    // to the disk, and the temporary file is renamed onto the target. Missing parent folders are
    // created. A failed write removes its temporary file when it can.
    void write(const QString &path, const QByteArray &bytes, const QString &tempName) const;
    // Creates the folder and every missing parent; an existing folder is no error.
    void makeFolders(const QString &path) const;
    // Removes the item when there is one; a folder only when recursive (then with all its content,
    // links removed as links). The root itself is refused.
    void remove(const QString &path, bool recursive) const;

private:
    class Fd;
    Fd openRoot(const QString &path) const;
    // The folder at these pieces; none when a piece is missing and create is false.
    std::optional<Fd> openFolder(const QStringList &pieces, bool create, const QString &path) const;
    void check(std::string_view call, const QString &path) const;
    QList<Entry> entriesOf(int folder, const QString &path) const;
    void removeTree(int parent, const QString &name, const QString &path) const;

    QString _root;
    FaultHook _faults;
};

} // namespace quorvale
