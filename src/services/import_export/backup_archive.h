#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

class QuaZip;

namespace quorvale {

// The ZIP side of backups. All of it is blocking file work, for a worker thread.
namespace backup_archive {

// One file to put into an archive under a name, with its modification time and mode.
struct Entry {
    QString name;
    QString sourcePath;
    bool compressed = true; // deflate, else stored
};

// Writes the entries in order, streaming each file from disk. Throws std::runtime_error naming
// the entry when a file cannot be read or the archive written, with the system's reason (a full
// disk says so).
void write(const QString &archivePath, const QList<Entry> &entries);

// "images/<hash>.jpg" for 64 lower-case hexadecimal digits; none for any other name.
std::optional<QString> imageHashOf(const QString &entryName);
QString imageEntryName(const QString &hash);

} // namespace backup_archive

// Reads a backup archive in two passes: scan() goes through every entry once, keeping the manifest
// and writing the database entry to a file; images() then yields the bytes of the wanted images,
// decompressing nothing else. Not for two threads at once.
//
// No entry is trusted for its size: the manifest (backup_format::maxManifestBytes) and each image
// (ImageStore::maxFileBytes) are read with a running count, and the database entry stops when it
// passes its declared size or the free space of its target's disk. Each refusal throws
// FormatException (a full disk: FileSystemError) naming the entry.
class BackupArchiveReader {
public:
    // Throws std::runtime_error when the file is no readable ZIP archive.
    explicit BackupArchiveReader(const QString &path);
    ~BackupArchiveReader();
    BackupArchiveReader(const BackupArchiveReader &) = delete;
    BackupArchiveReader &operator=(const BackupArchiveReader &) = delete;

    void scan(const QString &databaseTarget);

    // The last "manifest.json" entry's bytes.
    const std::optional<QByteArray> &manifest() const { return _manifest; }
    bool hasDatabase() const { return _hasDatabase; }
    // Distinct image hashes in the order first met.
    const QStringList &imageHashes() const { return _hashes; }

    // Starts the image pass over the hashes wanted (each hash's last entry counts).
    void startImages(const QSet<QString> &wanted);
    // The next wanted image in archive order, or none at the end.
    std::optional<std::pair<QString, QByteArray>> nextImage();

private:
    QByteArray readCurrent(qint64 maxBytes, const QString &what);
    void extractCurrent(const QString &target);
    [[noreturn]] void fail(const QString &what) const;

    QString _path;
    std::unique_ptr<QuaZip> _zip;
    std::optional<QByteArray> _manifest;
    bool _hasDatabase = false;
    QStringList _hashes;
    QHash<QString, int> _lastEntry; // hash -> index of its last entry
    QHash<int, QString> _wanted;    // entry index -> hash, for the image pass
    int _index = -1;                // entry of the image pass
    bool _more = false;
};

} // namespace quorvale
