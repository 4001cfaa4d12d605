/*
 * Recognises HEIF bytes and decodes their primary picture through libheif into a tightly packed R,
 * G, B matrix that owns its pixels. Decoding goes from context to image handle to decoded image,
 * and each gets an owner once libheif has handed it out, so an exception at a later step still
 * frees the earlier ones. The size is checked on the handle, before pixels are made, and again on
 * the decoded plane. Errors that libheif reports become ImageFormatError.
 */
#include "services/images/heif_codec.h"

#include "services/images/image_errors.h"

#include <libheif/heif.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <limits>
#include <memory>

namespace quorvale {

namespace {

struct HeifDeleter {
    void operator()(heif_context *context) const { heif_context_free(context); }
    void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
    void operator()(heif_image *image) const { heif_image_release(image); }
    void operator()(heif_decoding_options *options) const { heif_decoding_options_free(options); }
};

template<typename T>
using HeifPtr = std::unique_ptr<T, HeifDeleter>;

void check(const heif_error &error)
{
    if (error.code != heif_error_Ok)
        throw ImageFormatError();
}

} // namespace

bool isHeifImage(const QByteArray &bytes)
{
    // The file type box sits in the first bytes; libheif looks no further to tell.
    const int length = int(std::min<qsizetype>(bytes.size(), 64));
    // Twelve bytes reach to the end of the major brand, which the check reads; its "maybe" and
    // "unsupported" answers both count as no.
    return length >= 12
        && heif_check_filetype(reinterpret_cast<const uint8_t *>(bytes.constData()), length) == heif_filetype_yes_supported;
}

cv::Mat decodeHeif(const QByteArray &bytes, DecodeOrientation orientation, QSize scaledTo)
{
    if (bytes.size() > std::numeric_limits<int>::max())
        throw ImageFormatError();
    const HeifPtr<heif_context> context(heif_context_alloc());
    if (!context)
        throw ImageFormatError();
    // The bytes outlive the context, so they need not be copied.
    check(heif_context_read_from_memory_without_copy(context.get(), bytes.constData(), size_t(bytes.size()), nullptr));
    heif_image_handle *rawHandle = nullptr;
    check(heif_context_get_primary_image_handle(context.get(), &rawHandle));
    const HeifPtr<heif_image_handle> handle(rawHandle);
    const qint64 width = heif_image_handle_get_width(handle.get());
    const qint64 height = heif_image_handle_get_height(handle.get());
    // The 64-bit sides keep the product exact: 50,000 by 50,000 gives 2,500,000,000, which a
    // 32-bit int cannot hold.
    if (width <= 0 || height <= 0 || width * height > kMaxDecodedPixels)
        throw ImageFormatError();

    const HeifPtr<heif_decoding_options> options(heif_decoding_options_alloc());
    options->ignore_transformations = orientation == DecodeOrientation::asStored ? 1 : 0;
    options->convert_hdr_to_8bit = 1;
    // A damaged or cut-off file fails instead of coming out partly grey.
    options->strict_decoding = 1;
    heif_image *rawImage = nullptr;
    check(heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGB, options.get()));
    const HeifPtr<heif_image> image(rawImage);

    int stride = 0;
    const uint8_t *pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int columns = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int rows = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!pixels || columns <= 0 || rows <= 0 || qint64(columns) * rows > kMaxDecodedPixels)
        throw ImageFormatError();
    // The inner matrix only borrows libheif's plane, whose rows may be padded to `stride`; the
    // clone packs them and outlives `image`, which is released on return.
    cv::Mat picture = cv::Mat(rows, columns, CV_8UC3, const_cast<uint8_t *>(pixels), size_t(stride)).clone();
    // The default QSize is invalid and so keeps the decoded size.
    if (scaledTo.isValid() && !scaledTo.isEmpty() && (scaledTo.width() != columns || scaledTo.height() != rows)) {
        cv::Mat scaled;
        cv::resize(picture, scaled, cv::Size(scaledTo.width(), scaledTo.height()), 0, 0, cv::INTER_AREA);
        return scaled;
    }
    return picture;
}

} // namespace quorvale
