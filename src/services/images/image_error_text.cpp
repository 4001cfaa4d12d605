#include "services/images/image_error_text.h"

#include "core/failure_text.h"
#include "l10n/l10n_lookup.h"
#include "services/images/image_errors.h"

namespace quorvale {

// The image errors keep their own texts for logs and callers; the user reads one message per kind
// in the interface language.

QString ImageFormatError::userText() const
{
    return currentL10n().imageErrorUnreadable();
}

QString ImageHashMismatchError::userText() const
{
    return currentL10n().imageErrorDamaged();
}

QString InvalidImageHashError::userText() const
{
    return currentL10n().imageErrorInvalidName();
}

QString userTextOf(const std::exception &error)
{
    return failureText(error);
}

} // namespace quorvale
