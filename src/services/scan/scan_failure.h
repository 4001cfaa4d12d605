#pragma once

#include <QString>

#include <exception>

namespace quorvale {

// Whether a failure is one the scan flows report to the user (an exception), rather than a fault
// of the program (anything else, such as a malformed host answer).
bool isReportedFailure(std::exception_ptr failure);

// The failure's text for the user as `failureText` gives it; for a fault of the program (a malformed
// host answer) what is known of it, nothing for anything else.
QString scanFailureText(std::exception_ptr failure);

} // namespace quorvale
