#pragma once

#include "core/failure.h"

#include <stdexcept>
#include <string>

namespace quorvale {

// The help's assets are unreadable as they stand: a malformed manifest or a missing chapter.
class HelpFormatError : public std::runtime_error, public Failure {
public:
    explicit HelpFormatError(const std::string &what) : std::runtime_error(what), Failure(FailureKind::help) {}
};

} // namespace quorvale
