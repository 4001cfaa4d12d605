/*
 * Answers with the revision compiled in and the system name Qt reports at run time.
 */
#include "core/build_info.h"

#include <QSysInfo>

#ifndef QUORVALE_REVISION
#define QUORVALE_REVISION "0000000"
#endif

namespace quorvale {

QString BuildInfo::revision()
{
    return QStringLiteral(QUORVALE_REVISION);
}

QString BuildInfo::systemVersion()
{
    return QSysInfo::prettyProductName();
}

} // namespace quorvale
