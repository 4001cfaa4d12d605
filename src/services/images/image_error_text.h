#pragma once

#include <QString>

#include <exception>

namespace quorvale {

// The text a screen shows for a failure while storing, reading or restoring images: `failureText`,
// under the name the image screens know it by. The image errors supply a message per kind in the
// interface language; any other failure gives its own text.
QString userTextOf(const std::exception &error);

} // namespace quorvale
