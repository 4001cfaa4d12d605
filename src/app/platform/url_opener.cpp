/*
 * Hands an address to the desktop and passes on its yes or no.
 */
#include "app/platform/url_opener.h"

#include <QDesktopServices>

namespace quorvale {

QCoro::Task<bool> DesktopUrlOpener::open(QUrl url)
{
    co_return QDesktopServices::openUrl(url);
}

} // namespace quorvale
