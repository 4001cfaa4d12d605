#pragma once

#include <QString>

#include <exception>

namespace quorvale {

// The text of a failure as the listening screens show it: the message of a host's error or of an
// online service's error, else the exception's own text.
QString failureText(const std::exception &failure);

} // namespace quorvale
