/*
 * Turns devices, change-log rows and image hashes into the relative paths and bytes of a sync
 * storage, and reads them back. The path builders join names without checking them; the functions
 * that take a RemoteEntry do the checking, so a listed name has to pass one of them first. On the
 * way out, rows become ChangeLogText and then gzip-compressed JSON; on the way in, the bytes are
 * unpacked under a size limit, parsed, checked for their format and turned into RemoteChange
 * values. No state is kept between calls.
 */
#include "services/sync/sync_storage.h"

#include "core/bounded_json.h"
#include "core/compact_json.h"
#include "core/failure_log.h"
#include "core/gzip.h"
#include "core/log_categories.h"
#include "l10n/l10n_lookup.h"
#include "services/images/image_hash.h"
#include "services/sync/sync_report.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace quorvale::SyncStorage {

const QString formatPath = QStringLiteral("format.json");
const QString devicesFolder = QStringLiteral("devices");
const QString changesFolder = QStringLiteral("changes");
const QString blobsFolder = QStringLiteral("blobs");

namespace {

using Json = nlohmann::ordered_json;

const QString kJson = QStringLiteral(".json");
const QString kJpg = QStringLiteral(".jpg");

// The whole-number part of a JSON number, bounded to the integer range.
qint64 wholeNumber(const Json &value)
{
    // Unsigned values are tested first because is_number_integer is true for them as well.
    // 18446744073709551615 becomes the qint64 maximum here instead of wrapping to -1.
    if (value.is_number_unsigned())
        return value.get<quint64>() > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                                 : value.get<qint64>();
    if (value.is_number_integer())
        return value.get<qint64>();
    // Fractions are cut toward zero: 1.9 gives 1 and -1.9 gives -1. The bounds of 9.2e18 lie just
    // inside the qint64 range (about 9.223e18), so the final cast cannot overflow. Written as a
    // negated comparison, the first test also catches a NaN.
    const double number = std::trunc(value.get<double>());
    if (!(number < 9.2e18))
        return std::numeric_limits<qint64>::max();
    if (!(number > -9.2e18))
        return std::numeric_limits<qint64>::min();
    return qint64(number);
}

// The "format" of a storage object: absent counts as 0.
qint64 formatOf(const Json &object, const char *file)
{
    if (!object.is_object())
        throw std::runtime_error(std::string(file) + ": not a JSON object");
    const auto found = object.find("format");
    if (found == object.end())
        return 0;
    if (!found->is_number())
        throw std::runtime_error(std::string(file) + ": \"format\" is not a number");
    return wholeNumber(*found);
}

// A missing key gives none, but a key that is present must hold a string: null throws just as a
// number does.
std::optional<QString> optionalText(const Json &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end())
        return std::nullopt;
    if (!found->is_string())
        throw std::runtime_error(std::string("device file: \"") + key + "\" is not a text");
    return fromJsonString(found->get_ref<const std::string &>());
}

// The name of a listed file without its extension, when it has the extension and the rest is valid.
std::optional<QString> stemOf(const RemoteEntry &entry, const QString &extension, bool (*valid)(const QString &))
{
    // Folders are turned away even when their name fits. "ab-1.json" leaves "ab-1" for the check,
    // while a bare ".json" leaves an empty stem, which isDeviceId refuses.
    if (entry.isDir || !entry.name.endsWith(extension))
        return std::nullopt;
    QString stem = entry.name.chopped(extension.size());
    if (!valid(stem))
        return std::nullopt;
    return stem;
}

Json parse(const QByteArray &bytes, const char *file)
{
    return BoundedJson::parse(bytes, QLatin1String(file));
}

QByteArray unpackChangeFile(const QByteArray &bytes)
{
    // A FormatException from the unpacking is reported as exceeding the limit, where 67108864 >>
    // 20 puts 64 into the message. Other exceptions pass through unchanged.
    try {
        return Gzip::decompress(bytes, maxChangeFileSize);
    } catch (const FormatException &) {
        throw FormatException(QStringLiteral("change file is larger than %1 MiB unpacked").arg(maxChangeFileSize >> 20),
                              QString());
    }
}

} // namespace

bool isDeviceId(const QString &text)
{
    if (text.isEmpty())
        return false;
    // The ranges are spelled out because QChar's own letter and digit tests accept other scripts
    // too. With "/" and "." excluded, an id can neither add a path level nor form "..".
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-';
        if (!allowed)
            return false;
    }
    return true;
}

// Joins the id as it is, like changeFolderPath and blobPath, so an id taken from a listing must
// have passed isDeviceId before.
QString deviceFilePath(const QString &device)
{
    return devicesFolder + QLatin1Char('/') + device + kJson;
}

std::optional<QString> deviceOfFile(const RemoteEntry &entry)
{
    return stemOf(entry, kJson, isDeviceId);
}

std::optional<QString> deviceOfFolder(const RemoteEntry &entry)
{
    if (!entry.isDir || !isDeviceId(entry.name))
        return std::nullopt;
    return entry.name;
}

QString changeFolderPath(const QString &device)
{
    return changesFolder + QLatin1Char('/') + device;
}

QString changeFileName(qint64 first, qint64 last)
{
    // Zero padding to 12 digits makes the order of names the order of numbers: 501 and 1000 give
    // "000000000501-000000001000.json.gz". A number with more digits would widen the name, and
    // changeFileOf would no longer recognise it.
    return QStringLiteral("%1-%2.json.gz").arg(first, 12, 10, QLatin1Char('0')).arg(last, 12, 10, QLatin1Char('0'));
}

std::optional<ChangeFileName> changeFileOf(const RemoteEntry &entry)
{
    // ASCII digits only: \d would also take other scripts' digits.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{12})-([0-9]{12})\\.json\\.gz$"));
    if (entry.isDir)
        return std::nullopt;
    const QRegularExpressionMatch match = pattern.match(entry.name);
    if (!match.hasMatch())
        return std::nullopt;
    // Twelve digits reach 999999999999 at most, well inside qint64, so the conversions cannot
    // overflow.
    return ChangeFileName{entry.name, match.captured(1).toLongLong(), match.captured(2).toLongLong()};
}

QString blobPath(const QString &hash)
{
    return blobsFolder + QLatin1Char('/') + hash + kJpg;
}

std::optional<QString> blobHashOf(const RemoteEntry &entry)
{
    return stemOf(entry, kJpg, isImageHash);
}

QByteArray utf8Json(const Json &value)
{
    return QByteArray::fromStdString(value.dump());
}

QByteArray formatMarker()
{
    // ordered_json dumps keys in the order they were set, so the order of these assignments is
    // part of the file's bytes.
    Json marker = Json::object();
    marker["format"] = currentFormat;
    marker["app"] = "Quorvale";
    return utf8Json(marker);
}

qint64 readFormat(const QByteArray &bytes)
{
    return formatOf(parse(bytes, "format.json"), "format.json");
}

QString isoTime(const QDateTime &time)
{
    // The conversion to UTC has to come before the literal Z: 12:20:08.123 at +02:00 is written as
    // 10:20:08.123Z.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

QByteArray deviceFile(const QString &id, const QString &name, const QString &platform, const QDateTime &lastSync)
{
    Json file = Json::object();
    file["id"] = toJsonString(id);
    file["name"] = toJsonString(name);
    file["platform"] = toJsonString(platform);
    file["lastSync"] = toJsonString(isoTime(lastSync));
    return utf8Json(file);
}

std::optional<DeviceFile> readDeviceFile(const QByteArray &bytes)
{
    Json value;
    try {
        value = parse(bytes, "device file");
    } catch (const JsonNestingException &) {
        // JsonNestingException is a FormatException as well, so without this earlier handler it
        // would be logged below and the file passed over.
        throw;
    } catch (const FormatException &error) {
        logCaught(lcSync, QStringLiteral("Reading a device file"), error);
        return std::nullopt;
    }
    if (!value.is_object())
        throw std::runtime_error("device file: not a JSON object");
    DeviceFile file;
    file.name = optionalText(value, "name");
    if (const std::optional<QString> lastSync = optionalText(value, "lastSync")) {
        // A text that is no valid time leaves lastSync empty and does not reject the file; the
        // name is still returned.
        const QDateTime time = QDateTime::fromString(*lastSync, Qt::ISODateWithMs);
        if (time.isValid())
            file.lastSync = time;
    }
    return file;
}

Json changeEntry(const ChangeLogRow &row)
{
    Json entry = Json::object();
    entry["seq"] = row.seq;
    entry["entity"] = toJsonString(row.entity);
    entry["row"] = toJsonString(row.rowId);
    // The stored text is parsed so that it is embedded as JSON and not as a quoted string. Text
    // that is not JSON throws here, and likewise for seen below.
    entry["fields"] = Json::parse(row.fields.toStdString());
    entry["hlc"] = toJsonString(row.hlc);
    entry["seen"] = Json::parse(row.seen.toStdString());
    return entry;
}

QByteArray changeFile(const QString &device, const Json &entries)
{
    Json file = Json::object();
    file["format"] = currentFormat;
    file["device"] = toJsonString(device);
    file["entries"] = entries;
    return Gzip::compress(utf8Json(file), 6);
}

// Goes through the text form, so both row overloads share one writer and cannot differ in their
// bytes.
QByteArray changeFile(const QString &device, const QList<ChangeLogRow> &rows)
{
    QList<ChangeLogText> texts;
    texts.reserve(rows.size());
    for (const ChangeLogRow &row : rows)
        texts.append(changeLogText(row));
    return changeFile(device, texts);
}

ChangeLogText changeLogText(const ChangeLogRow &row)
{
    return {row.seq, toJsonString(row.entity), toJsonString(row.rowId), toJsonString(row.fields), toJsonString(row.hlc),
            toJsonString(row.seen)};
}

QByteArray changeFile(const QString &device, const QList<ChangeLogText> &rows)
{
    // Written as text, entry after entry, in the bytes the tree of changeEntry objects dumps to: no
    // tree of the whole file is built and torn down again. The stored fields and seen texts come out
    // in the form the tree gives them: as stored when they are in it already, else parsed and dumped.
    const auto text = [](const std::string &value) { return Json(value).dump(); };
    // Keys, their order and the compression level have to match changeEntry and the overload
    // taking Json, since the same rows must give the same bytes. A key added in one place has to
    // be added in the other.
    std::string file = R"({"format":)" + std::to_string(currentFormat) + R"(,"device":)" + text(toJsonString(device)) +
                       R"(,"entries":[)";
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ChangeLogText &row = rows.at(i);
        if (i > 0)
            file += ',';
        file += R"({"seq":)";
        file += std::to_string(row.seq);
        file += R"(,"entity":)";
        file += text(row.entity);
        file += R"(,"row":)";
        file += text(row.rowId);
        file += R"(,"fields":)";
        file += compactJson(row.fields);
        file += R"(,"hlc":)";
        file += text(row.hlc);
        file += R"(,"seen":)";
        file += compactJson(row.seen);
        file += '}';
    }
    file += "]}";
    return Gzip::compress(QByteArray::fromStdString(file), 6);
}

QList<RemoteChange> readChangeFile(const QByteArray &bytes, const QString &device)
{
    const Json file = parse(unpackChangeFile(bytes), "change file");
    // The format is checked before "entries" is looked at, so a newer layout is reported as newer
    // and not as damaged. Only the whole part counts: a missing format (0) and 1.5 are accepted, 2
    // is refused.
    if (formatOf(file, "change file") > currentFormat)
        throw SyncFormatException(currentL10n().syncServiceDeviceNewerFormat(device));
    const auto entries = file.find("entries");
    if (entries == file.end() || !entries->is_array())
        throw std::runtime_error("change file: \"entries\" is not an array");
    QList<RemoteChange> changes;
    changes.reserve(qsizetype(entries->size()));
    // The device passed in is used for each change; the "device" text inside the file is not
    // consulted. One entry that fromJson rejects by throwing ends the whole read, so no partial
    // list is returned.
    for (const Json &entry : *entries)
        changes.append(RemoteChange::fromJson(device, entry));
    return changes;
}

} // namespace quorvale::SyncStorage
