#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace quorvale {

// Catalogue durations to seconds: "3:25" is 205, "1:02:03" 3723, "95" 95. Blank text, an empty
// part ("3:") or a part that is not a whole number gives none.
std::optional<int> parseDuration(const std::optional<QString> &text);

// A year from a catalogue value: a positive integer as it is (0, the catalogues' missing year,
// gives none); any other value's first run of four digits when it lies after 1800 ("1977-05-00",
// "c. 1965"); else none. A null value gives none.
std::optional<int> parseYear(const QVariant &value);

} // namespace quorvale
