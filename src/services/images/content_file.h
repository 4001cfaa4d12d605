#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <mutex>

namespace quorvale {

// Files whose name is the digest of their content: once present they are complete and never change.
namespace ContentFile {

// What writeIfMissing and Batch::write append to a path for their temporary file; the X's become
// letters or digits of each file's own.
inline const QString temporarySuffix = QStringLiteral(".XXXXXX.tmp");

// Writes bytes to path unless a file is already there. The bytes go to a temporary file of this
// writer's own beside the path (ending in ".tmp"), are flushed to the disk and then renamed into
// place, and the new name is flushed too, so the path holds either nothing or the complete file,
// and concurrent writers of the same path never share a temporary file. Missing parent folders
// are created. Throws FileSystemError.
void writeIfMissing(const QString &path, const QByteArray &bytes);

// Many files written and named together. `write` puts a file's bytes in a temporary file of its own
// beside its path; `commit` flushes every file written so far to the disk, all at once on threads
// kept for flushes, only then renames each into place, and flushes the folders holding the new
// names (and any folder the batch created). So, as with writeIfMissing, after a crash a path holds
// nothing or the complete file; and a committed file is on the disk under its name. Only the
// batch's own files and folders are waited for, never what other programs write to the same disk.
// Files written but not committed are removed when the batch ends. Both may be called from several
// threads at once.
class Batch {
public:
    Batch() = default;
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;
    ~Batch();

    // Nothing is written when a file is already at path. Throws FileSystemError, leaving nothing.
    void write(const QString &path, const QByteArray &bytes);
    // Throws FileSystemError; the files not yet renamed then are removed.
    void commit();
    // Files written and not yet committed.
    qsizetype pending() const;

private:
    struct Written {
        QString temporary;
        QString path;
    };

    mutable std::mutex _mutex;
    QList<Written> _written;
    QSet<QString> _changedFolders;
};

} // namespace ContentFile

} // namespace quorvale
