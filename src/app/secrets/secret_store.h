#pragma once

#include "core/failure.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

namespace quorvale {

// Names of the items the application keeps in the secret store.
namespace secret_keys {
inline const QString discogsToken = QStringLiteral("discogs.token");
inline const QString musicBrainzClientId = QStringLiteral("musicbrainz.clientId");
inline const QString musicBrainzClientSecret = QStringLiteral("musicbrainz.clientSecret");
inline const QString musicBrainzRefreshToken = QStringLiteral("musicbrainz.refreshToken");
inline const QString webdavPassword = QStringLiteral("sync.webdavPassword");
} // namespace secret_keys

// A secret could not be stored or removed. Its text is ready to show.
class SecretStoreException : public std::runtime_error, public Failure {
public:
    explicit SecretStoreException(const QString &message)
        : std::runtime_error(message.toStdString()), Failure(FailureKind::secrets), _message(message) {}
    const QString &message() const { return _message; }

private:
    QString _message;
};

// Where tokens and passwords live. Nothing else in the application keeps them.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The stored text, or none when there is none or the store cannot be read.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // Stores the text; none or an empty text removes the item. Throws SecretStoreException when the
    // store refuses; then nothing was stored.
    virtual QCoro::Task<void> write(QString key, std::optional<QString> value) = 0;
};

} // namespace quorvale
