#pragma once

#include <QByteArray>

namespace quorvale {

// gzip (RFC 1952) over zlib's deflate.
namespace Gzip {

// One gzip member of the bytes at the given deflate level (0 to 9).
QByteArray compress(const QByteArray &bytes, int level = 6);
// The content of a gzip member; throws std::runtime_error for bytes that are not one, truncated
// ones included.
QByteArray decompress(const QByteArray &bytes);

} // namespace Gzip

} // namespace quorvale
