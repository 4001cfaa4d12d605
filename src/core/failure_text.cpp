/*
 * Picks the text to show for a failure, preferring Failure's userText over what(); the pointer
 * form rethrows to find the type, so it needs a non-null pointer.
 */
#include "core/failure_text.h"

#include "core/failure.h"

namespace quorvale {

QString failureText(const std::exception &failure)
{
    if (const auto *own = dynamic_cast<const Failure *>(&failure))
        return own->userText();
    return QString::fromUtf8(failure.what());
}

QString failureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return failureText(e);
    } catch (...) {
        return QStringLiteral("?");
    }
}

} // namespace quorvale
