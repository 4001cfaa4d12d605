#pragma once

#include <string>
#include <string_view>

namespace quorvale {

// A JSON text in the compact form nlohmann::ordered_json dumps after parsing it. Texts this program
// stored are already in that form and are passed through as they are, without building a tree;
// any other (white space, escapes, fractions, repeated keys, ...) goes through the parser, whose
// errors reach the caller.
std::string compactJson(std::string_view text);

} // namespace quorvale
