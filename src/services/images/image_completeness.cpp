#include "services/images/image_completeness.h"

#include <cstdint>

namespace quorvale {

namespace {

// A read-only walk over the bytes; every read checks the end first.
class Bytes {
public:
    explicit Bytes(const QByteArray &bytes)
        : _data(reinterpret_cast<const std::uint8_t *>(bytes.constData())), _size(std::size_t(bytes.size()))
    {
    }

    std::size_t size() const { return _size; }
    bool has(std::size_t at, std::size_t count = 1) const { return at <= _size && count <= _size - at; }
    std::uint8_t at(std::size_t i) const { return _data[i]; }
    std::uint32_t le16(std::size_t i) const { return std::uint32_t(_data[i]) | std::uint32_t(_data[i + 1]) << 8; }
    std::uint32_t le32(std::size_t i) const { return le16(i) | le16(i + 2) << 16; }
    std::uint32_t be16(std::size_t i) const { return std::uint32_t(_data[i]) << 8 | std::uint32_t(_data[i + 1]); }

private:
    const std::uint8_t *_data;
    std::size_t _size;
};

bool isRestart(std::uint8_t marker)
{
    return marker >= 0xD0 && marker <= 0xD7;
}

// Segment by segment up to the end-of-image marker; the entropy-coded data after each start of scan
// runs to the next marker that is neither a stuffed 0xFF nor a restart.
bool jpegComplete(const Bytes &b)
{
    if (!b.has(0, 2) || b.at(0) != 0xFF || b.at(1) != 0xD8)
        return false;
    std::size_t p = 2;
    while (true) {
        if (!b.has(p) || b.at(p) != 0xFF)
            return false;
        while (b.has(p) && b.at(p) == 0xFF) // fill bytes may precede a marker
            ++p;
        if (!b.has(p))
            return false;
        const std::uint8_t marker = b.at(p++);
        if (marker == 0xD9)
            return true;
        if (marker == 0x01 || isRestart(marker))
            continue;
        if (!b.has(p, 2))
            return false;
        const std::size_t length = b.be16(p);
        if (length < 2 || !b.has(p, length))
            return false;
        p += length;
        if (marker != 0xDA)
            continue;
        while (true) {
            if (!b.has(p, 2))
                return false;
            if (b.at(p) != 0xFF) {
                ++p;
                continue;
            }
            const std::uint8_t next = b.at(p + 1);
            if (next == 0x00 || isRestart(next))
                p += 2;
            else if (next == 0xFF)
                ++p;
            else
                break;
        }
    }
}

// Skips a chain of data sub-blocks ending in an empty one.
bool skipSubBlocks(const Bytes &b, std::size_t &p)
{
    while (true) {
        if (!b.has(p))
            return false;
        const std::size_t length = b.at(p++);
        if (length == 0)
            return true;
        if (!b.has(p, length))
            return false;
        p += length;
    }
}

// Block by block up to the trailer; a file that ends right after a complete image without its
// trailer is complete enough for every reader.
bool gifComplete(const Bytes &b)
{
    if (!b.has(0, 13))
        return false;
    std::size_t p = 13;
    const std::uint8_t screen = b.at(10);
    if (screen & 0x80)
        p += 3u << ((screen & 0x07) + 1);
    bool sawImage = false;
    while (true) {
        if (!b.has(p))
            return sawImage && p == b.size();
        const std::uint8_t introducer = b.at(p++);
        if (introducer == 0x3B)
            return sawImage;
        if (introducer == 0x21) {
            ++p; // the extension's label
        } else if (introducer == 0x2C) {
            if (!b.has(p, 9))
                return false;
            const std::uint8_t image = b.at(p + 8);
            p += 9;
            if (image & 0x80)
                p += 3u << ((image & 0x07) + 1);
            ++p; // the LZW code size
            sawImage = true;
        } else {
            return false;
        }
        if (!skipSubBlocks(b, p))
            return false;
    }
}

// Uncompressed pixel rows run from the data offset for the height the header gives.
bool bmpComplete(const Bytes &b)
{
    if (!b.has(0, 18) || b.at(0) != 'B' || b.at(1) != 'M')
        return false;
    const std::uint64_t offset = b.le32(10);
    const std::uint32_t header = b.le32(14);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bits = 0;
    std::uint32_t compression = 0;
    std::uint64_t imageSize = 0;
    if (header == 12) {
        if (!b.has(14, 12))
            return false;
        width = b.le16(18);
        height = b.le16(20);
        bits = b.le16(24);
    } else {
        if (!b.has(14, 24))
            return false;
        width = std::int32_t(b.le32(18));
        height = std::int32_t(b.le32(22));
        bits = b.le16(28);
        compression = b.le32(30);
        imageSize = b.le32(34);
    }
    if (width <= 0 || height == 0)
        return false;
    const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
    const std::uint64_t rows = std::uint64_t(height < 0 ? -height : height);
    const std::uint64_t stride = (std::uint64_t(width) * bits + 31) / 32 * 4;
    const std::uint64_t needed = offset + (uncompressed ? stride * rows : imageSize);
    return needed <= b.size();
}

} // namespace

bool isCompleteImage(const QByteArray &bytes, const QByteArray &format)
{
    const Bytes b(bytes);
    if (format == "jpeg")
        return jpegComplete(b);
    if (format == "gif")
        return gifComplete(b);
    if (format == "bmp")
        return bmpComplete(b);
    return true;
}

} // namespace quorvale
