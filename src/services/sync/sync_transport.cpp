/*
 * Builds the storage failure and its log text, which carries the HTTP status only when one is set.
 */
#include "services/sync/sync_transport.h"

namespace quorvale {

// Base classes are initialised before members, so toStdString reads the message before it is moved
// from.
SyncTransportException::SyncTransportException(QString message, bool isAuth, std::optional<int> httpStatus)
    : std::runtime_error(message.toStdString()), Failure(FailureKind::sync), _message(std::move(message)), _isAuth(isAuth),
      _httpStatus(httpStatus)
{
}

QString SyncTransportException::toString() const
{
    QString text = QStringLiteral("SyncTransportException(") + _message;
    if (_httpStatus)
        text += QStringLiteral(", HTTP ") + QString::number(*_httpStatus);
    return text + QLatin1Char(')');
}

} // namespace quorvale
