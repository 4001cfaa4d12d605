/*
 * Compresses bytes to gzip in one call and inflates them chunk by chunk, so output memory grows
 * with the content actually found. Each function owns its z_stream and ends it before reporting an
 * error that follows a successful init. Zlib failures become std::runtime_error, while content
 * over the caller's limit raises FormatException.
 */
#include "core/gzip.h"

#include "core/format_exception.h"

#include <zlib.h>

#include <stdexcept>
#include <string>

namespace quorvale::Gzip {

namespace {

constexpr int kGzipWindow = 15 + 16; // the largest window, with the gzip wrapper
constexpr int kChunk = 1 << 16;

[[noreturn]] void fail(const char *what, const z_stream &stream)
{
    throw std::runtime_error(std::string("gzip: ") + (stream.msg ? stream.msg : what));
}

[[noreturn]] void tooLarge(qsizetype maxSize)
{
    throw FormatException(QStringLiteral("gzip: the content is larger than %1 bytes").arg(maxSize), QString());
}

} // namespace

QByteArray compress(const QByteArray &bytes, int level)
{
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        fail("cannot start compressing", stream);
    QByteArray out;
    // deflateBound gives the worst-case size, so the single Z_FINISH call has room to end the
    // stream and any other result is a failure.
    out.resize(qsizetype(deflateBound(&stream, uLong(bytes.size()))));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const auto written = qsizetype(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        fail("cannot compress", stream);
    out.resize(written);
    return out;
}

QByteArray decompress(const QByteArray &bytes, qsizetype maxSize)
{
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindow) != Z_OK)
        fail("cannot start decompressing", stream);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    QByteArray out;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        const qsizetype done = out.size();
        if (done > maxSize) {
            inflateEnd(&stream);
            tooLarge(maxSize);
        }
        // One byte past the limit is enough to tell that the content is too large.
        const qsizetype room = maxSize - done;
        // With maxSize 10 the first chunk is 11 bytes: 10 bytes of content pass, an 11th trips the
        // limit. One is added only to a room below kChunk, so the default maximum cannot overflow.
        const qsizetype chunk = room >= kChunk ? kChunk : room + 1;
        out.resize(done + chunk);
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + done);
        stream.avail_out = uInt(chunk);
        result = inflate(&stream, Z_NO_FLUSH);
        out.resize(done + chunk - qsizetype(stream.avail_out));
        // The stream ends in this pass, so the check at the top of the loop would not see its last
        // bytes.
        if (result == Z_STREAM_END && out.size() > maxSize) {
            inflateEnd(&stream);
            tooLarge(maxSize);
        }
        if (result == Z_STREAM_END)
            break;
        // The input is used up and inflate can make no progress, so another pass would fail the
        // same way.
        if (result == Z_BUF_ERROR && stream.avail_in == 0) {
            inflateEnd(&stream);
            throw std::runtime_error("gzip: unexpected end of data");
        }
        if (result != Z_OK) {
            const z_stream failed = stream;
            inflateEnd(&stream);
            fail("invalid data", failed);
        }
    }
    inflateEnd(&stream);
    return out;
}

} // namespace quorvale::Gzip
