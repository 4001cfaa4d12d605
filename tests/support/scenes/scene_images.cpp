/*
 * Converts pictures between Qt and OpenCV, encodes and stores them, and composes scenes of a cover
 * on a table top or a printed code. Matrices here hold red, green, blue in that order, not
 * OpenCV's customary reverse. A scene usually starts with texturedBackground, whose result
 * placeOnBackground can take as its base. Failed encoding or writing throws std::runtime_error.
 */
#include "scenes/scene_images.h"

#include "scenes/scene_random.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <opencv2/imgproc.hpp>

#include <stdexcept>

namespace quorvale::scenes {

// The matrix first borrows the pixels of the local `rgb`, so the clone is what keeps them valid
// after the return. The row stride is passed along because QImage pads its rows to whole 32-bit
// words.
cv::Mat rgbMat(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    return cv::Mat(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar *>(rgb.constBits()), size_t(rgb.bytesPerLine()))
        .clone();
}

// Expects three 8-bit channels. The QImage only wraps the matrix memory, and copy() gives it
// pixels of its own.
QImage qimageOf(const cv::Mat &rgb)
{
    return QImage(rgb.data, rgb.cols, rgb.rows, qsizetype(rgb.step), QImage::Format_RGB888).copy();
}

namespace {

QByteArray encoded(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        throw std::runtime_error("cannot encode a generated picture");
    return bytes;
}

} // namespace

QByteArray jpegBytes(const QImage &image, int quality)
{
    return encoded(image, "jpeg", quality);
}

QByteArray pngBytes(const QImage &image)
{
    // A quality of -1 leaves the choice to the PNG encoder's default.
    return encoded(image, "png", -1);
}

QByteArray withExifOrientation(const QByteArray &jpeg, int orientation)
{
    // APP1 "Exif": a little-endian TIFF header and one directory entry, tag 0x0112 of type SHORT.
    const char segment[] = {'\xFF', '\xE1', 0, 34, 'E', 'x', 'i', 'f', 0, 0,
                            'I', 'I', 42, 0, 8, 0, 0, 0,
                            1, 0,
                            0x12, 0x01, 3, 0, 1, 0, 0, 0, char(orientation), 0, 0, 0,
                            0, 0, 0, 0};
    QByteArray tagged = jpeg;
    // The segment goes right behind the two-byte start marker, so the input must begin with one.
    // Its length field says 34, which covers the field itself but not the two marker bytes, making
    // 36 bytes inserted.
    tagged.insert(2, segment, qsizetype(sizeof segment));
    return tagged;
}

QImage storedForOrientation(const QImage &upright, int orientation)
{
    // Viewers turn tag 6 clockwise and tag 8 anticlockwise, so the stored rows are turned the other way.
    const int angle = orientation == 3 ? 180 : orientation == 6 ? -90 : orientation == 8 ? 90 : 0;
    // A quarter turn swaps the sides: an upright 400 by 300 picture with tag 6 is stored as 300 by
    // 400. Tags other than 3, 6 and 8 leave the rows as they are.
    return upright.transformed(QTransform().rotate(angle));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure too. An existing file is replaced.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QImage texturedBackground(QSize size, quint32 seed)
{
    // All variation comes from this one generator, so adding or moving a draw changes everything
    // drawn after it.
    SceneRandom random(seed);
    const int w = size.width(), h = size.height();
    // Grain: stripes bent by a smooth random field.
    cv::Mat field(8, 8, CV_32F);
    for (int i = 0; i < 64; ++i)
        field.at<float>(i / 8, i % 8) = float(random.uniform(-1, 1));
    cv::Mat bend;
    // Enlarging 8 by 8 random values with cubic interpolation gives a field without visible steps,
    // so the stripes bend gently.
    cv::resize(field, bend, cv::Size(w, h), 0, 0, cv::INTER_CUBIC);
    // Stripe width and bend scale with the height: at 1000 pixels a stripe repeats every 12 to 30.
    const double period = random.uniform(0.012, 0.03) * h;
    const double sway = random.uniform(0.02, 0.06) * h;
    const cv::Vec3f light(float(random.uniform(150, 200)), float(random.uniform(100, 140)), float(random.uniform(60, 90)));
    const cv::Vec3f dark = light * float(random.uniform(0.55, 0.75));
    cv::Mat image(h, w, CV_8UC3);
    for (int y = 0; y < h; ++y) {
        const float *b = bend.ptr<float>(y);
        auto *row = image.ptr<cv::Vec3b>(y);
        for (int x = 0; x < w; ++x) {
            const double t = 0.5 + 0.5 * std::sin((y + sway * b[x]) * 2 * M_PI / period);
            // Squaring widens the dark part of each stripe: halfway up the wave, 0.5 becomes only
            // 0.25 of the way to the light colour.
            const cv::Vec3f c = dark + (light - dark) * float(t * t);
            row[x] = cv::Vec3b(cv::saturate_cast<uchar>(c[0]), cv::saturate_cast<uchar>(c[1]), cv::saturate_cast<uchar>(c[2]));
        }
    }
    // The noise needs a signed type for its negative half; the sum is then clamped back to 8 bits.
    cv::Mat speckle(h, w, CV_16SC3);
    cv::RNG(random.next()).fill(speckle, cv::RNG::NORMAL, 0, 9);
    cv::add(image, speckle, image, cv::noArray(), CV_8UC3);
    for (int i = 0; i < 12; ++i) {
        const cv::Point from(random.range(0, w - 1), random.range(0, h - 1));
        // Scratches reach up to a quarter of the width sideways but only a thirtieth of the
        // height, so they roughly follow the grain.
        const cv::Point to(from.x + random.range(-w / 4, w / 4), from.y + random.range(-h / 30, h / 30));
        const int shade = random.range(-40, 40);
        cv::line(image, from, to, cv::Scalar(light[0] + shade, light[1] + shade, light[2] + shade), std::max(1, h / 800),
                 cv::LINE_AA);
    }
    return qimageOf(image);
}

QImage placeOnBackground(const QImage &background, const QImage &cover, const Corners &corners)
{
    cv::Mat scene = rgbMat(background);
    const cv::Mat sleeve = rgbMat(cover);
    // The order matches Corners, clockwise from the top left. A different order would mirror or
    // twist the sleeve.
    const std::array<cv::Point2f, 4> from = {cv::Point2f(0, 0), cv::Point2f(float(sleeve.cols), 0),
                                             cv::Point2f(float(sleeve.cols), float(sleeve.rows)),
                                             cv::Point2f(0, float(sleeve.rows))};
    std::array<cv::Point2f, 4> to;
    for (int i = 0; i < 4; ++i)
        to[size_t(i)] = cv::Point2f(float(corners[size_t(i)].x()), float(corners[size_t(i)].y()));

    // A soft shadow below and to the right of the sleeve.
    cv::Mat shadow = cv::Mat::zeros(scene.size(), CV_32F);
    std::vector<cv::Point> outline;
    const float offset = float(scene.rows) * 0.006f;
    for (const cv::Point2f &p : to)
        outline.emplace_back(int(p.x + offset), int(p.y + offset));
    // The shadow takes away up to 45 percent of the brightness, and blurring softens its edge. It
    // is applied before the sleeve is drawn, so only the part that sticks out remains visible.
    cv::fillConvexPoly(shadow, outline, cv::Scalar(0.45), cv::LINE_AA);
    cv::GaussianBlur(shadow, shadow, cv::Size(), scene.rows * 0.006);
    for (int y = 0; y < scene.rows; ++y) {
        const float *s = shadow.ptr<float>(y);
        auto *row = scene.ptr<cv::Vec3b>(y);
        for (int x = 0; x < scene.cols; ++x)
            if (s[x] > 0.001f)
                row[x] *= 1.0f - s[x];
    }
    // The transparent border mode leaves scene pixels outside the sleeve untouched.
    cv::warpPerspective(sleeve, scene, cv::getPerspectiveTransform(from.data(), to.data()), scene.size(),
                        cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    return qimageOf(scene);
}

QImage barcodeImage(ZXing::BarcodeFormat format, const QString &payload, int module, int height)
{
    // The writer's own margin is narrower than the quiet zone readers of product codes insist on.
    constexpr int kQuiet = 12;
    // Size 0 by 0 asks for the smallest matrix, which is enlarged by `module` below. A single row
    // then marks a linear code.
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(format).setMargin(0).encode(payload.toStdString(), 0, 0);
    const bool linear = bits.height() == 1;
    const int rows = linear ? 1 : bits.height() + 2 * kQuiet;
    // A linear code of 95 modules at 3 pixels each becomes (95 + 24) * 3 = 357 pixels wide. It has
    // a quiet zone only at its sides, a matrix code all round.
    QImage image((bits.width() + 2 * kQuiet) * module, linear ? height : rows * module, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const int top = linear ? 0 : kQuiet;
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            if (bits.get(x, y))
                painter.fillRect((kQuiet + x) * module, (top + y) * module, module, linear ? height : module, Qt::black);
    return image;
}

} // namespace quorvale::scenes
