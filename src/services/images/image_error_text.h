#pragma once

#include <QString>

#include <exception>

namespace quorvale {

// The text a screen shows for a failure while storing, reading or restoring images. The image
// errors keep their own texts for logs and callers; the user reads one message per kind in the
// interface language. Any other failure gives its own text.
QString userTextOf(const std::exception &error);

} // namespace quorvale
