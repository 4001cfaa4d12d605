/*
 * Derives a failure's texts from its standard exception side and names its kind for logs. Unless a
 * class overrides them, userText falls back to technicalDetail, which reads what().
 */
#include "core/failure.h"

namespace quorvale {

QString Failure::userText() const
{
    return technicalDetail();
}

QString Failure::technicalDetail() const
{
    // Every failure is also a standard exception; its text lives there.
    if (const auto *standard = dynamic_cast<const std::exception *>(this))
        return QString::fromUtf8(standard->what());
    // Reached only when the object has no unambiguous, public std::exception base.
    return {};
}

const char *kindName(FailureKind kind)
{
    switch (kind) {
    case FailureKind::database:
        return "database";
    case FailureKind::sync:
        return "sync";
    case FailureKind::catalogue:
        return "catalogue";
    case FailureKind::scan:
        return "scan";
    case FailureKind::images:
        return "images";
    case FailureKind::channel:
        return "channel";
    case FailureKind::listening:
        return "listening";
    case FailureKind::backup:
        return "backup";
    case FailureKind::files:
        return "files";
    case FailureKind::camera:
        return "camera";
    case FailureKind::secrets:
        return "secrets";
    case FailureKind::help:
        return "help";
    case FailureKind::format:
        // Leaves the switch for the return below, which also covers a value outside the enum.
        break;
    }
    return "format";
}

} // namespace quorvale
