#include "app/startup/build_info.h"

#ifndef QUORVALE_REVISION
#define QUORVALE_REVISION "0000000"
#endif

namespace quorvale {

QString BuildInfo::revision()
{
    return QStringLiteral(QUORVALE_REVISION);
}

} // namespace quorvale
