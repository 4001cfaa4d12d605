#include "services/images/jpeg_scaled.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <csetjmp>
#include <jpeglib.h>

namespace quorvale {

namespace {

struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void leave(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorJump *>(info->err)->jump, 1);
}

// Warnings (damaged data libjpeg would paper over) are counted, not printed.
void countOnly(j_common_ptr info, int level)
{
    if (level < 0)
        ++info->err->num_warnings;
}

// The smallest scale M/8 whose output covers `atLeast` in both directions, as libjpeg rounds it.
unsigned int eighthsCovering(unsigned int width, unsigned int height, QSize atLeast)
{
    for (unsigned int eighths = 1; eighths < 8; ++eighths) {
        if ((width * eighths + 7) / 8 >= unsigned(atLeast.width()) && (height * eighths + 7) / 8 >= unsigned(atLeast.height()))
            return eighths;
    }
    return 8;
}

// No object with a destructor lives in this frame: the jump out of libjpeg would skip it.
bool decodeInto(const QByteArray &bytes, QSize atLeast, cv::Mat &rgb)
{
    jpeg_decompress_struct info{};
    ErrorJump error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = leave;
    error.manager.emit_message = countOnly;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.constData()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    info.scale_num = eighthsCovering(info.image_width, info.image_height, atLeast);
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    rgb.create(int(info.output_height), int(info.output_width), CV_8UC3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgb.ptr<unsigned char>(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    const bool clean = error.manager.num_warnings == 0;
    jpeg_destroy_decompress(&info);
    return clean;
}

} // namespace

std::optional<cv::Mat> decodeJpegCovering(const QByteArray &bytes, QSize atLeast)
{
    cv::Mat rgb;
    if (!decodeInto(bytes, atLeast, rgb))
        return std::nullopt;
    return rgb;
}

} // namespace quorvale
