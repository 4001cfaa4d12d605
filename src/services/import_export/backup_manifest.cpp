#include "services/import_export/backup_manifest.h"

#include <nlohmann/json.hpp>

namespace quorvale::backup_format {

QString isoUtc(qint64 microsSinceEpoch)
{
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
    nlohmann::ordered_json manifest;
    manifest["app"] = appName.toStdString();
    manifest["format"] = format;
    manifest["createdAt"] = isoUtc(createdAtMicros).toStdString();
    manifest["schemaVersion"] = schemaVersion;
    manifest["images"] = images;
    return QByteArray::fromStdString(manifest.dump());
}

} // namespace quorvale::backup_format
