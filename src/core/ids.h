#pragma once

#include <QString>

namespace quorvale {

// A new time-ordered identifier (UUID version 7, lower-case 8-4-4-4-12 text) with random bits from
// the system's secure source. Identifiers made in later milliseconds sort after earlier ones.
QString newId();

// The same for a given Unix time in milliseconds.
QString newId(qint64 unixMillis);

} // namespace quorvale
