#pragma once

#include <QString>

#include <exception>

namespace quorvale {

// The text a screen shows for a failure: a failure's own user text (areas supply theirs through
// `Failure::userText`), another exception's message, "?" for something that is no exception.
QString failureText(const std::exception &failure);
QString failureText(std::exception_ptr failure);

} // namespace quorvale
