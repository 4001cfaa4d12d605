/*
 * Builds the two channel exceptions, formatting each what() text once at construction and keeping
 * its UTF-8 bytes, so the pointer handed out stays valid while the exception lives.
 */
#include "channel/platform_exception.h"

namespace quorvale {

// _what is declared last, so the members it formats are already filled; the parameters were moved
// from by then.
PlatformException::PlatformException(QString code, QString message, QVariant details)
    : Failure(FailureKind::channel), _code(std::move(code)), _message(std::move(message)), _details(std::move(details)),
      _what(QStringLiteral("PlatformException(%1, %2)").arg(_code, _message).toUtf8())
{
}

MissingPluginException::MissingPluginException(QString channel, QString method)
    : Failure(FailureKind::channel), _channel(std::move(channel)), _method(std::move(method)),
      _what(QStringLiteral("No implementation found for method %1 on channel %2")
                .arg(_method, _channel)
                .toUtf8())
{
}

} // namespace quorvale
