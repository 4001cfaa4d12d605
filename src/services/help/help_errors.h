#pragma once

#include <stdexcept>
#include <string>

namespace quorvale {

// The help's assets are unreadable as they stand: a malformed manifest or a missing chapter.
class HelpFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace quorvale
