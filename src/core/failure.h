#pragma once

#include <QString>

#include <exception>

namespace quorvale {

// The area a failure comes from; it picks the log category and lets a caller tell failures apart
// without knowing every class.
enum class FailureKind { database, sync, catalogue, scan, images, channel, listening, backup, files, camera, secrets, help, format };

// What every error class of the program is besides its standard exception type: its kind, the text
// a screen shows in the interface language and the technical detail a log line carries.
//
// It sits beside the standard base rather than above it, so a class keeps the standard type its
// callers catch (`std::runtime_error`, `std::invalid_argument`, ...) and there is still exactly one
// `std::exception` in it for `catch (const std::exception &)`.
class Failure {
public:
    virtual ~Failure() = default;

    FailureKind kind() const { return _kind; }
    // The text a screen shows; unless an area supplies its own, the technical detail.
    virtual QString userText() const;
    // The exception's own text (`what()`): for logs and callers, not necessarily in the user's language.
    virtual QString technicalDetail() const;

protected:
    explicit Failure(FailureKind kind) : _kind(kind) {}
    Failure(const Failure &) = default;
    Failure &operator=(const Failure &) = default;

private:
    FailureKind _kind;
};

// The log category name's last part for a kind ("sync" for "quorvale.sync").
const char *kindName(FailureKind kind);

} // namespace quorvale
