/*
 * Chooses the text by the exception's dynamic type, trying the two classes that carry their own
 * message before reading what() as UTF-8.
 */
#include "services/listen/listen_failure.h"

#include "channel/platform_exception.h"
#include "services/metadata/metadata_exception.h"

namespace quorvale {

QString failureText(const std::exception &failure)
{
    if (const auto *platform = dynamic_cast<const PlatformException *>(&failure))
        return platform->message();
    if (const auto *online = dynamic_cast<const MetadataException *>(&failure))
        return online->message();
    return QString::fromUtf8(failure.what());
}

} // namespace quorvale
