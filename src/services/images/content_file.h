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
// place, so the path holds either nothing or the complete file, and concurrent writers of the same
// path never share a temporary file. Missing parent folders are created. Throws FileSystemError.
void writeIfMissing(const QString &path, const QByteArray &bytes);

// Many files written with two waits for the disk in all instead of one per file. `write` puts a
// file's bytes in a temporary file of its own beside its path and starts writing them to the disk;
// `commit` waits until every file written so far is on the disk, only then renames each into
// place, and waits again until the new names are. So, as with writeIfMissing, after a crash a
// path holds nothing or the complete file; and a committed file is on the disk under its name.
// Files written but not committed are removed when the batch ends. Both may be called from
// several threads at once.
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
};

} // namespace ContentFile

} // namespace quorvale
