#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <stdexcept>

namespace quorvale {

// What a backup or a restore reports: when the backup was made, its schema version, and the
// images written (backup) or found in the archive (restore).
struct BackupManifest {
    QDateTime createdAt;
    int schemaVersion = 0;
    int images = 0;

    bool operator==(const BackupManifest &) const = default;
};

// An archive the restore does not accept; the message is already in the interface language.
class BackupException : public std::runtime_error {
public:
    explicit BackupException(const QString &message) : std::runtime_error(message.toStdString()), _message(message) {}
    const QString &message() const { return _message; }

private:
    QString _message;
};

namespace backup_format {

inline const QString appName = QStringLiteral("Quorvale");
constexpr int format = 1;
inline const QString manifestEntry = QStringLiteral("manifest.json");
inline const QString databaseEntry = QStringLiteral("quorvale.sqlite");

// A time in UTC as "2025-03-14T08:26:41.123Z", with three more digits when its microseconds are
// not zero ("…41.123456Z").
QString isoUtc(qint64 microsSinceEpoch);
// The manifest's bytes: compact JSON with "app", "format", "createdAt", "schemaVersion" and
// "images" in this order.
QByteArray manifestJson(qint64 createdAtMicros, int schemaVersion, int images);

} // namespace backup_format

} // namespace quorvale
