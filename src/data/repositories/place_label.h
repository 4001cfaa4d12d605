#pragma once

#include <QString>

#include <optional>

namespace quorvale {

// The place label of a located copy from the query text "<shelf name>U+001F<compartment name>":
// "Shelf · Compartment B", a default compartment name shown in the current language. A text
// without the separator is returned unchanged; none stays none.
std::optional<QString> locationLabel(const std::optional<QString> &text);

} // namespace quorvale
