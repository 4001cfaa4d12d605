#pragma once

#include <QString>

#include <exception>

namespace quorvale {

// The text a failure shows the user: the exception's own message, "?" for one without a message.
QString failureText(std::exception_ptr error);

} // namespace quorvale
