#include "services/images/image_error_text.h"

#include "l10n/l10n_lookup.h"
#include "services/images/image_errors.h"

namespace quorvale {

QString userTextOf(const std::exception &error)
{
    const AppLocalizations &l10n = currentL10n();
    if (dynamic_cast<const ImageFormatError *>(&error))
        return l10n.imageErrorUnreadable();
    if (dynamic_cast<const ImageHashMismatchError *>(&error))
        return l10n.imageErrorDamaged();
    if (dynamic_cast<const InvalidImageHashError *>(&error))
        return l10n.imageErrorInvalidName();
    return QString::fromUtf8(error.what());
}

} // namespace quorvale
