#pragma once

#include "core/format_exception.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>

namespace quorvale {

// A document nested more deeply than a reader accepts; a FormatException like any other unusable
// text, kept apart for readers that tolerate text that is not JSON but not one built to do harm.
class JsonNestingException : public FormatException {
public:
    using FormatException::FormatException;
};

// The one way in for JSON that comes from outside (storage files, server answers, archives).
// Nesting is counted while the parser descends, so a hostile document is refused before anything
// that recurses over the value (copying, writing, comparing) can exhaust the stack.
namespace BoundedJson {

inline constexpr std::size_t maxDepth = 256;

// The bytes as UTF-8 JSON. `what` names the document in the messages: "<what> is not JSON" and
// "<what> is nested more than 256 levels deep" (JsonNestingException).
nlohmann::ordered_json parse(const QByteArray &bytes, const QString &what, std::size_t depthLimit = maxDepth);
// The same, for readers that do not keep the key order.
nlohmann::json parseUnordered(const QByteArray &bytes, const QString &what, std::size_t depthLimit = maxDepth);

} // namespace BoundedJson
} // namespace quorvale
