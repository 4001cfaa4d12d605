/*
 * Writes and reads the small JSON text that describes a backup. Reading first decodes and parses
 * the bytes, then decides whether the archive belongs to this application and has its database,
 * and only then takes out the schema version and the creation time. That order determines which
 * exception a bad archive raises.
 */
#include "services/import_export/backup_manifest.h"

#include "core/bounded_json.h"
#include "core/format_exception.h"
#include "l10n/l10n_lookup.h"

#include <QStringDecoder>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvale::backup_format {

QString isoUtc(qint64 microsSinceEpoch)
{
    // Rounds down before 1970 as well, so the remainder stays within 0 to 999: -1 µs gives -((1 +
    // 999) / 1000) = -1 ms plus 999 µs, where plain division would give 0 ms and -1 µs.
    const qint64 millis = microsSinceEpoch >= 0 ? microsSinceEpoch / 1000 : -((-microsSinceEpoch + 999) / 1000);
    const int micros = int(microsSinceEpoch - millis * 1000);
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC);
    QString text = time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (micros != 0)
        text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    return text + QLatin1Char('Z');
}

QByteArray manifestJson(qint64 createdAtMicros, int schemaVersion, int images)
{
    // The ordered type keeps insertion order; plain nlohmann::json would sort the keys by name.
    nlohmann::ordered_json manifest;
    manifest["app"] = appName.toStdString();
    manifest["format"] = format;
    manifest["createdAt"] = isoUtc(createdAtMicros).toStdString();
    manifest["schemaVersion"] = schemaVersion;
    manifest["images"] = images;
    return QByteArray::fromStdString(manifest.dump());
}

ManifestFacts readManifest(const std::optional<QByteArray> &bytes, bool hasDatabase)
{
    using Json = nlohmann::ordered_json;
    Json manifest;
    if (bytes) {
        // Stateless makes a sequence cut off at the end count as an error instead of waiting for
        // more input.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(*bytes);
        if (utf8.hasError())
            throw FormatException(QStringLiteral("The backup's manifest is not UTF-8 text"), QString());
        manifest = BoundedJson::parse(*bytes, QStringLiteral("The backup's manifest"));
        if (!manifest.is_object())
            throw FormatException(QStringLiteral("The backup's manifest is not a JSON object"), text.left(200));
    }
    const auto app = bytes ? manifest.find("app") : manifest.end();
    const bool ours = app != manifest.end() && app->is_string()
        && app->get<std::string>() == appName.toStdString();
    if (!bytes || !ours || !hasDatabase)
        throw BackupException(currentL10n().backupInvalid());
    ManifestFacts facts;
    const auto version = manifest.find("schemaVersion");
    if (version != manifest.end() && !version->is_null()) {
        if (!version->is_number())
            throw FormatException(QStringLiteral("The backup's schema version is not a number"),
                                  QString::fromStdString(version->dump()));
        // Cut to a whole number: 7.9 is version 7.
        const double value = std::trunc(version->get<double>());
        // Clamped while still a double, because casting an out-of-range double to int is
        // undefined: 1e12 becomes 2147483647.
        facts.schemaVersion = int(std::clamp(value, double(std::numeric_limits<int>::min()),
                                             double(std::numeric_limits<int>::max())));
    }
    const auto created = manifest.find("createdAt");
    if (created != manifest.end() && created->is_string())
        facts.createdAt = QString::fromStdString(created->get<std::string>());
    return facts;
}

} // namespace quorvale::backup_format
