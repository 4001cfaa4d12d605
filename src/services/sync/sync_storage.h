#pragma once

#include "data/db/tables.h"
#include "data/sync/remote_change.h"
#include "services/sync/sync_transport.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quorvale {

// The files of a sync storage: their paths, their names and their exact bytes, and what a reader
// accepts. Names read from a listing become paths only after they passed the checks here.
//
//   format.json                          {"format":1,"app":"Quorvale"}
//   devices/DEVICE.json                  {"id","name","platform","lastSync"}
//   changes/DEVICE/FIRST-LAST.json.gz    gzip of {"format":1,"device","entries":[...]}
//   blobs/HASH.jpg                       an image, named by the SHA-256 of its bytes
namespace SyncStorage {

extern const QString formatPath;
extern const QString devicesFolder;
extern const QString changesFolder;
extern const QString blobsFolder;
constexpr int currentFormat = 1;
constexpr qint64 entriesPerFile = 500;
// What a change file may take once unpacked; a larger one counts as damaged.
constexpr qsizetype maxChangeFileSize = qsizetype(64) * 1024 * 1024;

// Letters, digits and "-" only: a device id that may name a file or folder of the storage.
bool isDeviceId(const QString &text);

QString deviceFilePath(const QString &device);
// The device of a listed item of "devices": a file "<id>.json" whose id passes isDeviceId.
std::optional<QString> deviceOfFile(const RemoteEntry &entry);
// The device of a listed item of "changes": a folder whose name passes isDeviceId.
std::optional<QString> deviceOfFolder(const RemoteEntry &entry);

QString changeFolderPath(const QString &device);
// "000000000001-000000000500.json.gz"
QString changeFileName(qint64 first, qint64 last);
struct ChangeFileName {
    QString name;
    qint64 first = 0;
    qint64 last = 0;
};
// The numbers of a change file's name; none for any other name (and for folders).
std::optional<ChangeFileName> changeFileOf(const RemoteEntry &entry);

QString blobPath(const QString &hash);
// The hash of a listed item of "blobs": a file "<hash>.jpg" whose hash is an image hash.
std::optional<QString> blobHashOf(const RemoteEntry &entry);

// --- file contents -------------------------------------------------------------------------------
QByteArray formatMarker();
// The whole-number part of "format" (absent: 0). Throws for bytes that are not a JSON object and
// for a "format" that is not a number.
qint64 readFormat(const QByteArray &bytes);

// "2026-12-15T10:20:08.123Z"
QString isoTime(const QDateTime &time);
QByteArray deviceFile(const QString &id, const QString &name, const QString &platform, const QDateTime &lastSync);
struct DeviceFile {
    std::optional<QString> name;
    std::optional<QDateTime> lastSync; // none when absent or not a time
};
// None for bytes that are not UTF-8 JSON (such a file is passed over). Throws when the value is no
// object, is nested too deeply (JsonNestingException) or "name" or "lastSync" is not a text.
std::optional<DeviceFile> readDeviceFile(const QByteArray &bytes);

// A change-log row as the entry of a change file: its fields and seen texts embedded as objects.
nlohmann::ordered_json changeEntry(const ChangeLogRow &row);
// The gzip-compressed change file of one device holding these entries (each in RemoteChange's JSON
// form).
QByteArray changeFile(const QString &device, const nlohmann::ordered_json &entries);
// The same for these rows of the device's change log, each as its changeEntry.
QByteArray changeFile(const QString &device, const QList<ChangeLogRow> &rows);
// A change-log row as the UTF-8 texts the change file embeds: what a push reads from the log,
// without a round trip through UTF-16.
struct ChangeLogText {
    qint64 seq = 0;
    std::string entity;
    std::string rowId;
    std::string fields;
    std::string hlc;
    std::string seen;
};
ChangeLogText changeLogText(const ChangeLogRow &row);
// The same bytes as changeFile for the rows these texts were made of.
QByteArray changeFile(const QString &device, const QList<ChangeLogText> &rows);
// The entries of a change file, each read as a change of `device` (the folder it came from).
// Throws SyncFormatException for a newer format, FormatException for content larger than
// maxChangeFileSize or nested too deeply, and the decoder's error for bytes that are not a
// gzip-compressed JSON object with an array of entry objects.
QList<RemoteChange> readChangeFile(const QByteArray &bytes, const QString &device);

// Compact JSON as UTF-8.
QByteArray utf8Json(const nlohmann::ordered_json &value);

} // namespace SyncStorage

} // namespace quorvale
