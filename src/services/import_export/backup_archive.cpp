/*
 * Writes a backup as a ZIP archive and reads one back. Reading takes two passes: scan walks all
 * entries once, keeps the manifest, extracts the database and notes the position of each image;
 * startImages and nextImage then walk again and hand out only the wanted images, one at a time.
 * Both passes move the one cursor of the open archive, and the read methods work on whichever
 * entry it stands at, so scan has to finish before startImages. Sizes are checked against both
 * what an entry declares and what actually arrives. Every failure is thrown.
 */
#include "services/import_export/backup_archive.h"

#include "core/file_system_error.h"
#include "core/format_exception.h"
#include "core/regular_file.h"
#include "services/images/image_store.h"
#include "services/import_export/backup_manifest.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <cerrno>
#include <limits>
#include <stdexcept>

namespace quorvale {
namespace {

// Data is moved 1 MiB at a time, so copying a large file needs no more memory than a small one.
constexpr qint64 chunk = 1 << 20;

[[noreturn]] void failed(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

// The reason a ZIP write failed: the file's own error (a full disk reads as such) before the ZIP
// library's number, which says nothing.
QString zipWriteReason(QuaZip &zip, int code)
{
    const QIODevice *device = zip.getIoDevice();
    const QString reason = device ? device->errorString() : QString();
    // Qt gives this text when a device has recorded no error, so it counts as no reason.
    if (!reason.isEmpty() && reason != QLatin1String("Unknown error"))
        return reason;
    // errno keeps its value until something sets it. It is cleared before the archive is created
    // and before each write in pump, so that an older failure is not reported here.
    if (errno != 0)
        return systemErrorText(errno);
    return QStringLiteral("ZIP error %1").arg(code);
}

// Why a write to the device failed: for an archive entry, the archive file's own reason.
QString writeReason(QIODevice &to)
{
    // The cast gives null for a plain file, which then answers for itself.
    if (auto *entry = qobject_cast<QuaZipFile *>(&to); entry && entry->getZip())
        return zipWriteReason(*entry->getZip(), entry->getZipError());
    return to.errorString();
}

// Copies everything from one device to the other in chunks; `tooMuch` is called, and must throw,
// when more than `maxBytes` arrive.
template<typename TooMuch>
void pump(QIODevice &from, QIODevice &to, const QString &what, qint64 maxBytes, TooMuch tooMuch)
{
    QByteArray buffer(chunk, Qt::Uninitialized);
    qint64 total = 0;
    while (true) {
        const qint64 read = from.read(buffer.data(), chunk);
        if (read < 0)
            failed(QStringLiteral("Cannot read %1: %2").arg(what, from.errorString()));
        if (read == 0)
            return;
        total += read;
        // Counted before the write, so the chunk that crosses the limit never reaches the target.
        // With a limit of 1.5 MiB and full reads, the second chunk makes the total 2 MiB and
        // throws while the target holds 1 MiB.
        if (total > maxBytes)
            tooMuch();
        errno = 0;
        // A short write counts as a failure too; going on would leave a gap in the copy.
        if (to.write(buffer.constData(), read) != read)
            failed(QStringLiteral("Cannot write %1: %2").arg(what, writeReason(to)));
    }
}

void pump(QIODevice &from, QIODevice &to, const QString &what)
{
    // No total can exceed this limit, so the empty callback, which could not throw as required, is
    // never called.
    pump(from, to, what, std::numeric_limits<qint64>::max(), [] {});
}

} // namespace

namespace backup_archive {

void write(const QString &archivePath, const QList<Entry> &entries)
{
    QuaZip zip(archivePath);
    errno = 0;
    if (!zip.open(QuaZip::mdCreate))
        failed(QStringLiteral("Cannot create %1: %2").arg(archivePath, zipWriteReason(zip, zip.getZipError())));
    for (const Entry &entry : entries) {
        QFile source(entry.sourcePath);
        if (!source.open(QIODevice::ReadOnly))
            failed(QStringLiteral("Cannot read %1: %2").arg(entry.sourcePath, source.errorString()));
        QuaZipNewInfo info(entry.name, entry.sourcePath);
        info.setFilePermissions(entry.sourcePath);
        QuaZipFile target(&zip);
        // Method 0 stores the bytes unchanged, which suits content that is already compressed,
        // such as JPEG.
        const int method = entry.compressed ? Z_DEFLATED : 0;
        const int level = entry.compressed ? Z_DEFAULT_COMPRESSION : 0;
        if (!target.open(QIODevice::WriteOnly, info, nullptr, 0, method, level))
            failed(QStringLiteral("Cannot add %1: %2").arg(entry.name, zipWriteReason(zip, target.getZipError())));
        pump(source, target, entry.name);
        // Closing writes out what the compressor still holds and completes the entry, so a full
        // disk may only show now. It must also happen before the next turn, as the archive takes
        // one open entry at a time.
        target.close();
        if (target.getZipError() != UNZ_OK)
            failed(QStringLiteral("Cannot add %1: %2").arg(entry.name, zipWriteReason(zip, target.getZipError())));
    }
    // The archive's directory is written on closing. Without it the file is no readable ZIP, so
    // this last error matters as much as those of the entries.
    zip.close();
    if (zip.getZipError() != UNZ_OK)
        failed(QStringLiteral("Cannot write %1: %2").arg(archivePath, zipWriteReason(zip, zip.getZipError())));
}

// The inverse of imageEntryName. The match is exact: upper-case digits, a subfolder or another
// extension give nothing, and scan then passes over the entry.
std::optional<QString> imageHashOf(const QString &entryName)
{
    static const QRegularExpression pattern(QStringLiteral("^images/([0-9a-f]{64})\\.jpg$"));
    const QRegularExpressionMatch match = pattern.match(entryName);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

QString imageEntryName(const QString &hash)
{
    return QStringLiteral("images/") + hash + QStringLiteral(".jpg");
}

} // namespace backup_archive

BackupArchiveReader::BackupArchiveReader(const QString &path) : _path(path), _zip(std::make_unique<QuaZip>(path))
{
    if (!_zip->open(QuaZip::mdUnzip))
        fail(QStringLiteral("Not a readable ZIP archive"));
}

// Defined where QuaZip is a complete type, which std::unique_ptr needs to delete it.
BackupArchiveReader::~BackupArchiveReader() = default;

void BackupArchiveReader::fail(const QString &what) const
{
    failed(QStringLiteral("%1: %2 (ZIP error %3)").arg(what, _path).arg(_zip->getZipError()));
}

// Reads the entry under the archive's cursor into memory. `what` begins the message for an entry
// that is too large.
QByteArray BackupArchiveReader::readCurrent(qint64 maxBytes, const QString &what)
{
    QuaZipFile file(_zip.get());
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Cannot open an entry of"));
    const auto tooLarge = [&] {
        throw FormatException(QStringLiteral("%1 of the backup is larger than %2 bytes").arg(what).arg(maxBytes), QString());
    };
    // The declared size refuses the plain case at once; the count below holds whatever it says.
    const qint64 declared = file.usize();
    if (declared > maxBytes)
        tooLarge();
    QByteArray bytes;
    // The declared size is at most maxBytes here, so a false one cannot make this reserve more
    // than the limit.
    if (declared > 0)
        bytes.reserve(qsizetype(declared));
    // One byte more than the limit is enough to notice an excess: with maxBytes = 10 the buffer
    // has 11 bytes, and reading 11 is refused. A small limit also keeps the buffer small.
    QByteArray buffer(qsizetype(std::min(chunk, maxBytes + 1)), Qt::Uninitialized);
    while (true) {
        const qint64 read = file.read(buffer.data(), buffer.size());
        if (read < 0)
            fail(QStringLiteral("Damaged entry in"));
        if (read == 0)
            break;
        if (bytes.size() + read > maxBytes)
            tooLarge();
        bytes.append(buffer.constData(), qsizetype(read));
    }
    // The checksum is compared when a fully read entry is closed, so damage that still unpacks
    // shows only in the error after this.
    file.close();
    if (file.getZipError() != UNZ_OK)
        fail(QStringLiteral("Damaged entry in"));
    return bytes;
}

// Writes the entry under the cursor to `target`, replacing a file already there. If this throws,
// the target may hold partial or damaged data and must not be used.
void BackupArchiveReader::extractCurrent(const QString &target)
{
    QuaZipFile file(_zip.get());
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Cannot open an entry of"));
    const qint64 declared = file.usize();
    const qint64 available = QStorageInfo(QFileInfo(target).absolutePath()).bytesAvailable();
    // Leaves the disk as it was rather than filling it: the restore has more to write.
    const auto noSpace = [&target] {
        throw FileSystemError(QStringLiteral("Cannot write"), target, systemErrorText(ENOSPC));
    };
    // A negative number means the free space is unknown, and the check is left out. This comes
    // before the target is opened, so a refusal does not truncate an existing file.
    if (available >= 0 && declared > available)
        noSpace();
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        failed(QStringLiteral("Cannot write %1: %2").arg(target, out.errorString()));
    // A known size is the limit of the copy, so the space check above holds for what is really
    // written. With no size declared, the free space itself is the limit, if known.
    if (declared >= 0)
        pump(file, out, target, declared, [] {
            throw FormatException(QStringLiteral("The database of the backup is larger than its archive declares"),
                                  QString());
        });
    else
        pump(file, out, target, available >= 0 ? available : std::numeric_limits<qint64>::max(), noSpace);
    out.close();
    // As in readCurrent, a wrong checksum is reported only once the entry is closed.
    file.close();
    if (file.getZipError() != UNZ_OK)
        fail(QStringLiteral("Damaged entry in"));
}

void BackupArchiveReader::scan(const QString &databaseTarget)
{
    int index = 0;
    // The index counts every entry, folders and unknown names included, since `continue` still
    // runs the increment. nextImage counts the same way, and the two must stay in step for the
    // noted positions to fit.
    for (bool more = _zip->goToFirstFile(); more; more = _zip->goToNextFile(), ++index) {
        const QString name = _zip->getCurrentFileName();
        if (name.endsWith(QLatin1Char('/')))
            continue;
        if (name == backup_format::manifestEntry) {
            _manifest = readCurrent(backup_format::maxManifestBytes, QStringLiteral("The manifest"));
        } else if (name == backup_format::databaseEntry) {
            extractCurrent(databaseTarget);
            _hasDatabase = true;
        } else if (const std::optional<QString> hash = backup_archive::imageHashOf(name)) {
            // A hash that occurs twice is listed once, but its later position wins: with entries
            // at 3 and 7, nextImage reads the one at 7.
            if (!_lastEntry.contains(*hash))
                _hashes.append(*hash);
            _lastEntry.insert(*hash, index);
        }
    }
    // The loop ends alike after the last entry and on a failed move; only the error code tells
    // them apart.
    if (_zip->getZipError() != UNZ_OK)
        fail(QStringLiteral("Cannot read the entries of"));
}

// Turns the wanted hashes into positions, so that nextImage can go through the archive once, front
// to back. Hashes the archive lacks are left out without an error. Calling it again drops what was
// still wanted and starts over.
void BackupArchiveReader::startImages(const QSet<QString> &wanted)
{
    _wanted.clear();
    for (const QString &hash : wanted) {
        if (_lastEntry.contains(hash))
            _wanted.insert(_lastEntry.value(hash), hash);
    }
    _index = -1;
    _more = !_wanted.isEmpty();
}

// Gives the images in the archive's order, not the set's. With images wanted at 3 and 7, the first
// call moves to 3, the second to 7, and the third returns nothing without moving.
std::optional<std::pair<QString, QByteArray>> BackupArchiveReader::nextImage()
{
    while (_more) {
        _more = _index < 0 ? _zip->goToFirstFile() : _zip->goToNextFile();
        ++_index;
        if (!_more)
            break;
        const auto found = _wanted.constFind(_index);
        if (found == _wanted.constEnd())
            continue;
        const QString hash = found.value();
        // The entry is crossed off before it is read, so a call after a failed read goes on to the
        // next image instead of repeating this one. Once none is left, the remaining entries are
        // not walked.
        _wanted.erase(found);
        _more = !_wanted.isEmpty();
        return std::pair{hash, readCurrent(ImageStore::maxFileBytes, QStringLiteral("An image"))};
    }
    // Reaching the end of the list is no failure here; any other error means the walk broke off
    // early.
    if (_zip->getZipError() != UNZ_OK && _zip->getZipError() != UNZ_END_OF_LIST_OF_FILE)
        fail(QStringLiteral("Cannot read the entries of"));
    return std::nullopt;
}

} // namespace quorvale
