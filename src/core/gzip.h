#pragma once

#include <QByteArray>

#include <limits>

namespace quorvale {

// gzip (RFC 1952) over zlib's deflate.
namespace Gzip {

// One gzip member of the bytes at the given deflate level (0 to 9).
QByteArray compress(const QByteArray &bytes, int level = 6);
// The content of a gzip member; throws std::runtime_error for bytes that are not one, truncated
// ones included. Inflating stops as soon as the content grows past maxSize bytes, which throws
// FormatException: a few bytes of outside input can otherwise claim gigabytes of memory.
QByteArray decompress(const QByteArray &bytes, qsizetype maxSize = std::numeric_limits<qsizetype>::max());

} // namespace Gzip

} // namespace quorvale
