/*
 * Makes HEIC bytes in memory with libheif, so that tests can build their own photos. Pixels go
 * from an RGB copy into a libheif image, through the HEVC encoder into a context, and from there
 * by a callback into the returned array. A failed step that is checked gives an empty array, so
 * callers test for that before using the bytes.
 */
#pragma once

#include <QByteArray>
#include <QImage>

#include <libheif/heif.h>

#include <cstring>
#include <memory>

namespace quorvale::test {

// Whether this libheif can write HEIC (it needs its x265 encoder).
inline bool canEncodeHeic()
{
    return heif_have_encoder_for_format(heif_compression_HEVC) != 0;
}

// The picture as a HEIC file, as a phone writes it; empty when no HEVC encoder is available.
inline QByteArray heic(const QImage &picture, int quality = 92)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    // Each libheif object gets an owner with its own release function as soon as it exists, so the
    // early returns below free what was made so far.
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), &heif_context_free);
    heif_encoder *rawEncoder = nullptr;
    if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder).code != heif_error_Ok)
        return {};
    std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> encoder(rawEncoder, &heif_encoder_release);
    heif_encoder_set_lossy_quality(encoder.get(), quality);

    heif_image *rawImage = nullptr;
    if (heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &rawImage).code
        != heif_error_Ok)
        return {};
    std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, &heif_image_release);
    if (heif_image_add_plane(image.get(), heif_channel_interleaved, rgb.width(), rgb.height(), 8).code != heif_error_Ok)
        return {};
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    // Rows are copied one by one because both sides may pad them: QImage aligns lines to four
    // bytes, so 5 pixels take 15 bytes of a 16-byte line, and libheif reports its own stride.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + qsizetype(y) * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    if (heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, nullptr).code != heif_error_Ok)
        return {};

    QByteArray bytes;
    heif_writer writer{};
    writer.writer_api_version = 1;
    // A C callback cannot capture, so the array arrives through the last argument; appending keeps
    // the bytes of earlier calls.
    writer.write = [](heif_context *, const void *data, size_t size, void *target) {
        static_cast<QByteArray *>(target)->append(static_cast<const char *>(data), qsizetype(size));
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
    };
    if (heif_context_write(context.get(), &writer, &bytes).code != heif_error_Ok)
        return {};
    return bytes;
}

} // namespace quorvale::test
