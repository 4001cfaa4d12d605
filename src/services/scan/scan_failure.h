#pragma once

#include <QString>

#include <exception>

namespace quorvale {

// Whether a failure is one the scan flows report to the user (an exception), rather than a fault
// of the program (anything else, such as a malformed host answer).
bool isReportedFailure(std::exception_ptr failure);

// The failure's own text for the user: a catalogue's message, an exception's text; for a fault of
// the program what is known of it.
QString scanFailureText(std::exception_ptr failure);

} // namespace quorvale
