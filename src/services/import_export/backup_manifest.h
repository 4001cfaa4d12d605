#pragma once

#include "core/failure.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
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
class BackupException : public std::runtime_error, public Failure {
public:
    explicit BackupException(const QString &message) : std::runtime_error(message.toStdString()), Failure(FailureKind::backup), _message(message) {}
    const QString &message() const { return _message; }

private:
    QString _message;
};

namespace backup_format {

inline const QString appName = QStringLiteral("Quorvale");
constexpr int format = 1;
inline const QString manifestEntry = QStringLiteral("manifest.json");
inline const QString databaseEntry = QStringLiteral("quorvale.sqlite");
// The largest manifest a restore reads; real ones take a few hundred bytes.
constexpr qint64 maxManifestBytes = 1 << 20;

// In the temporary folder: the working folders of backups and restores, and the folder where
// archives are written before they are handed to the user.
inline const QString backupWorkPrefix = QStringLiteral("quorvale_backup_");
inline const QString restoreWorkPrefix = QStringLiteral("quorvale_restore_");
inline const QString archiveFolder = QStringLiteral("backup");

// A time in UTC as "2025-03-14T08:26:41.123Z", with three more digits when its microseconds are
// not zero ("…41.123456Z").
QString isoUtc(qint64 microsSinceEpoch);
// The manifest's bytes: compact JSON with "app", "format", "createdAt", "schemaVersion" and
// "images" in this order.
QByteArray manifestJson(qint64 createdAtMicros, int schemaVersion, int images);

// What the restore reads of a manifest.
struct ManifestFacts {
    int schemaVersion = 0;
    std::optional<QString> createdAt;
};
// Bytes that are no UTF-8, no JSON (or nested too deeply) or no object fail with FormatException;
// an archive of another application, or without its database, is invalid (BackupException).
ManifestFacts readManifest(const std::optional<QByteArray> &bytes, bool hasDatabase);

} // namespace backup_format

} // namespace quorvale
