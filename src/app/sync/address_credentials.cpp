#include "app/sync/address_credentials.h"

#include <QUrl>

namespace quorvale {

SyncSettings withoutAddressCredentials(SyncSettings settings)
{
    QUrl url(settings.webdavUrl.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || (url.userName().isEmpty() && url.password().isEmpty()))
        return settings;
    const QString user = url.userName(QUrl::FullyDecoded);
    const QString password = url.password(QUrl::FullyDecoded);
    if (settings.webdavUser.trimmed().isEmpty())
        settings.webdavUser = user;
    if (!password.isEmpty() && settings.webdavPassword.value_or(QString()).isEmpty())
        settings.webdavPassword = password;
    url.setUserInfo(QString());
    settings.webdavUrl = url.toString();
    return settings;
}

} // namespace quorvale
