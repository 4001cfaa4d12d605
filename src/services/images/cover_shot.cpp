/*
 * Turns camera pictures of a record or disc sleeve into cover JPEGs. A picture is first saved
 * upright, then either straightened from the detected corners or, without usable corners, cut to a
 * centred guide frame; both ways end in finishShot, which fits the aspect, writes the file and
 * measures the glare. The processor's coroutines choose the paths and the order, while the pixel
 * work lies in free functions run on a worker and hands its results on as files in the work
 * folder. A shot keeps the path of its raw picture, which a later manual cut starts from again.
 */
#include "services/images/cover_shot.h"

#include "core/run_on_worker.h"
#include "services/images/image_codec.h"
#include "services/images/image_errors.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <future>

namespace quorvale {
namespace {

// Leaves a margin of 8 % on each side along the tighter axis. Grown by 1.3 the frame would reach
// 1.092 there, so expanded() clamps the search region to the whole picture along that axis.
constexpr double kFrameShare = 0.84;
constexpr int kLongestSide = 1800;

int nearest(double value)
{
    return int(std::lround(value)); // halves away from zero
}

double luminance(const cv::Vec3b &rgb)
{
    return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2];
}

// Only a format error becomes a ShotFormatError with the caller's message; other exceptions pass
// through unchanged.
cv::Mat decodeOrFail(const QString &path, const QString &message)
{
    try {
        return decodeImageFile(path, DecodeOrientation::upright);
    } catch (const ImageFormatError &) {
        throw ShotFormatError(message.toStdString());
    }
}

// QSaveFile replaces the file at path only on commit, so after a failed or short write an earlier
// file there stays as it was.
void writeJpeg(const cv::Mat &rgb, const QString &path, int quality)
{
    const QByteArray bytes = encodeJpeg(rgb, quality);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
}

const QString kUnreadable = QStringLiteral("Bild nicht lesbar");

} // namespace

double coverAspect(CoverFormat format)
{
    return format == CoverFormat::cd ? 1.136 : 1.0;
}

QString coverFormatName(CoverFormat format)
{
    return format == CoverFormat::cd ? QStringLiteral("cd") : QStringLiteral("lp");
}

// The size is clamped before the position, which keeps 1 - w from going negative. A rectangle near
// an edge is shifted inwards, not cut: left 0.7, width 0.3 gives w 0.39 and a left of 0.655, which
// becomes 0.61.
NormRect NormRect::expanded() const
{
    const double w = std::clamp(width * 1.3, 0.0, 1.0);
    const double h = std::clamp(height * 1.3, 0.0, 1.0);
    return {std::clamp(left + width / 2 - w / 2, 0.0, 1.0 - w), std::clamp(top + height / 2 - h / 2, 0.0, 1.0 - h), w,
            h};
}

QString NormRect::toString() const
{
    return QStringLiteral("NormRect(%1, %2, %3, %4)").arg(left).arg(top).arg(width).arg(height);
}

NormRect frameFor(CoverFormat format, double pictureAspect)
{
    const double a = coverAspect(format);
    double w = kFrameShare;
    // Width and height are fractions of different sides, so the picture's aspect enters the ratio.
    // For an lp in a 3000 × 4000 picture h is 0.84 × 0.75 = 0.63, and both sides measure 2520
    // pixels. In a 4000 × 3000 picture h would be 1.12, so the height is held at 0.84 and w
    // becomes 0.63.
    double h = kFrameShare * pictureAspect / a;
    if (h > kFrameShare) {
        h = kFrameShare;
        w = kFrameShare * a / pictureAspect;
    }
    return {(1 - w) / 2, (1 - h) / 2, w, h};
}

QList<double> frameCorners(const NormRect &r)
{
    return {r.left, r.top, r.left + r.width, r.top, r.left + r.width, r.top + r.height, r.left, r.top + r.height};
}

double bakeOrientationFile(const QString &source, const QString &destination)
{
    const cv::Mat rgb = decodeOrFail(source, kUnreadable);
    writeJpeg(rgb, destination, 92);
    // Measured after the turn, so it fits the file just written and not the camera's stored
    // orientation.
    return double(rgb.cols) / double(rgb.rows);
}

cv::Mat cropNormalized(const cv::Mat &rgb, const NormRect &rect)
{
    // A rectangle starting at (or beyond) the right or bottom edge still keeps one pixel of the
    // picture instead of reaching outside it.
    const int left = std::clamp(nearest(rect.left * rgb.cols), 0, std::max(0, rgb.cols - 1));
    const int top = std::clamp(nearest(rect.top * rgb.rows), 0, std::max(0, rgb.rows - 1));
    // The start is at most one short of the edge, so at least one pixel remains to its right. In a
    // picture 1000 wide, left 0.9 and width 0.2 give min(100, 200) = 100; a width that rounds to 0
    // becomes 1.
    const int width = std::max(1, std::min(rgb.cols - left, nearest(rect.width * rgb.cols)));
    const int height = std::max(1, std::min(rgb.rows - top, nearest(rect.height * rgb.rows)));
    // Without the clone the result would be a view into the full picture and keep all its pixels
    // in memory.
    return rgb(cv::Rect(left, top, width, height)).clone();
}

// The longer side is kept up to kLongestSide, and the other follows from the format alone,
// whatever the picture's own aspect. A 2400 × 2000 picture becomes 1800 × 1585 as a cd and 1800 ×
// 1800 as an lp.
QSize fitSize(QSize size, CoverFormat format)
{
    const double a = coverAspect(format);
    const double c = std::min(std::max(size.width(), size.height()), kLongestSide);
    return a >= 1 ? QSize(nearest(c), nearest(c / a)) : QSize(nearest(c * a), nearest(c));
}

// Stretches to the format instead of cropping. A picture that already has the target size comes
// back sharing its pixels with the argument.
cv::Mat fitToFormat(const cv::Mat &rgb, CoverFormat format)
{
    const QSize target = fitSize(QSize(rgb.cols, rgb.rows), format);
    if (target == QSize(rgb.cols, rgb.rows))
        return rgb;
    cv::Mat fitted;
    cv::resize(rgb, fitted, cv::Size(target.width(), target.height()), 0, 0, cv::INTER_CUBIC);
    return fitted;
}

// Bright alone is not enough, the colour must also be nearly neutral. (250, 245, 235) has
// luminance 245.4 and spread 15, so it counts; (255, 255, 200) is brighter, but its spread of 55
// marks it as a light yellow.
bool isGlare(const cv::Vec3b &rgb)
{
    const int spread = std::max({rgb[0], rgb[1], rgb[2]}) - std::min({rgb[0], rgb[1], rgb[2]});
    return luminance(rgb) >= 240 && spread <= 28;
}

// Looks at every second pixel of every second row, about a quarter of them. Counting the visits
// keeps the share exact for odd sizes: 5 × 5 pixels give 9 samples.
GlareInfo detectGlare(const cv::Mat &rgb)
{
    qint64 visited = 0;
    qint64 glare = 0;
    for (int y = 0; y < rgb.rows; y += 2) {
        const auto *row = rgb.ptr<cv::Vec3b>(y);
        for (int x = 0; x < rgb.cols; x += 2) {
            ++visited;
            glare += isGlare(row[x]) ? 1 : 0;
        }
    }
    return {visited == 0 ? 0.0 : double(glare) / double(visited)};
}

double finishShot(CoverFormat format, const QString &outPath, const QString &sourcePath, std::optional<NormRect> cropTo)
{
    cv::Mat rgb = decodeOrFail(sourcePath, kUnreadable);
    if (cropTo)
        rgb = cropNormalized(rgb, *cropTo);
    const cv::Mat result = fitToFormat(rgb, format);
    writeJpeg(result, outPath, 90);
    // The share is taken from the fitted pixels in memory, before JPEG compression alters them.
    return detectGlare(result).share;
}

// Compares the shots position by position without aligning them, so the same pixel must show the
// same spot of the sleeve in each. A single shot is returned as it is, sharing its pixels.
cv::Mat mergeWithoutGlare(const std::vector<cv::Mat> &images)
{
    if (images.empty())
        throw std::invalid_argument("no shots");
    if (images.size() == 1)
        return images.front();
    // The first shot sets the size; others are stretched to it, so that one x and y index fits
    // them all.
    const cv::Size size = images.front().size();
    std::vector<cv::Mat> same;
    for (const cv::Mat &image : images) {
        if (image.size() == size) {
            same.push_back(image);
        } else {
            cv::Mat resized;
            cv::resize(image, resized, size);
            same.push_back(resized);
        }
    }
    cv::Mat output(size, CV_8UC3);
    const size_t n = same.size();
    // Rows are independent, so bands of them run side by side; each pixel's choice is the same
    // wherever it is made.
    cv::parallel_for_(cv::Range(0, size.height), [&](const cv::Range &rows) {
        // Allocated once per band: bands run on different threads and must not share these
        // buffers, while reuse spares an allocation per pixel.
        std::vector<const cv::Vec3b *> in(n);
        std::vector<cv::Vec3b> pixels(n);
        std::vector<double> lum(n);
        std::vector<size_t> free(n);
        for (int y = rows.start; y < rows.end; ++y) {
            for (size_t i = 0; i < n; ++i)
                in[i] = same[i].ptr<cv::Vec3b>(y);
            auto *out = output.ptr<cv::Vec3b>(y);
            for (int x = 0; x < size.width; ++x) {
                size_t kept = 0;
                size_t darkest = 0;
                for (size_t i = 0; i < n; ++i) {
                    pixels[i] = in[i][x];
                    lum[i] = luminance(pixels[i]);
                    // Glare pixels take part here too, since this choice is needed when no shot is
                    // free of glare. On a tie the earlier shot wins.
                    if (lum[i] < lum[darkest])
                        darkest = i;
                    if (isGlare(pixels[i]))
                        continue;
                    // Insertion keeps equal luminances in shot order, as a stable sort would.
                    size_t at = kept++;
                    for (; at > 0 && lum[free[at - 1]] > lum[i]; --at)
                        free[at] = free[at - 1];
                    free[at] = i;
                }
                // Takes the lower median of the glare-free pixels: the middle one of three, the
                // darker one of two. With luminances 120, 250 (glare) and 130, free holds shots 0
                // and 2, and shot 0 is taken.
                out[x] = kept == 0 ? pixels[darkest] : pixels[free[(kept - 1) / 2]];
            }
        }
    });
    return output;
}

double mergeShotFiles(const QStringList &paths, const QString &outPath)
{
    // The shots are decoded side by side; the first unreadable one in their order is reported, as
    // if they were read one after the other (the others are still waited for).
    std::vector<std::future<cv::Mat>> decoding;
    for (const QString &path : paths)
        decoding.push_back(std::async(std::launch::async, [path] {
            // Several pictures are read here, so the message names the one that failed.
            return decodeOrFail(path, kUnreadable + QStringLiteral(": ") + path);
        }));
    std::vector<cv::Mat> images;
    // get() rethrows a decoding failure on this thread, and going through the futures in path
    // order decides which failure is reported.
    for (std::future<cv::Mat> &shot : decoding)
        images.push_back(shot.get());
    const cv::Mat merged = mergeWithoutGlare(images);
    writeJpeg(merged, outPath, 90);
    return detectGlare(merged).share;
}

CoverShotProcessor::CoverShotProcessor(Detector detector, Cropper cropper, QString workFolder)
    : _detector(std::move(detector)), _cropper(std::move(cropper)), _workFolder(std::move(workFolder))
{
}

// The name keeps apart the files of one run even within the same microsecond. The class does not
// delete them; a raw picture has to stay for as long as its shot may be adjusted.
QString CoverShotProcessor::tmp(const QString &name) const
{
    QDir().mkpath(_workFolder);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    return QDir(_workFolder).filePath(QStringLiteral("shot_%1_%2.jpg").arg(micros).arg(name));
}

// Members are used again after suspension, so the processor must outlive the task.
QCoro::Task<ProcessedShot> CoverShotProcessor::process(QString picture, CoverFormat format) const
{
    const QString raw = tmp(QStringLiteral("raw"));
    auto baking = [picture, raw] { return bakeOrientationFile(picture, raw); };
    const double aspect = co_await runOnWorker(std::move(baking));
    const NormRect frame = frameFor(format, aspect);
    auto detecting = _detector(raw, frame.expanded().toList());
    const std::optional<QList<double>> corners = co_await std::move(detecting);
    // A list of any other length is treated like no detection and leads to the guide frame.
    if (corners && corners->size() == 8) {
        auto straightened = straighten(raw, *corners, format, ShotCrop::detected, aspect);
        co_return co_await std::move(straightened);
    }
    const QString cover = tmp(QStringLiteral("cover"));
    auto finishing = [format, cover, raw, frame] { return finishShot(format, cover, raw, frame); };
    const double glare = co_await runOnWorker(std::move(finishing));
    co_return ProcessedShot{cover, glare, ShotCrop::frame, raw, aspect, frameCorners(frame), format};
}

// Crop and aspect do not affect the cut, they are only carried into the result. The source becomes
// the new shot's raw path, so it can be adjusted again.
QCoro::Task<ProcessedShot> CoverShotProcessor::straighten(QString source, QList<double> corners, CoverFormat format,
                                                          ShotCrop crop, double aspect) const
{
    auto cropping = _cropper(source, tmp(QStringLiteral("crop")), corners);
    const QString cropped = co_await std::move(cropping);
    const QString cover = tmp(QStringLiteral("cover"));
    // No crop rectangle is passed, because the cropper has already cut the sleeve out.
    auto finishing = [format, cover, cropped] { return finishShot(format, cover, cropped); };
    const double glare = co_await runOnWorker(std::move(finishing));
    co_return ProcessedShot{cover, glare, crop, source, aspect, corners, format};
}

QCoro::Task<ProcessedShot> CoverShotProcessor::adjust(ProcessedShot shot, QList<double> corners) const
{
    // Thrown inside the coroutine, so the caller meets it when awaiting the task. Cutting starts
    // from the raw picture, not the earlier cover, so repeated adjustments do not add up their
    // losses.
    if (!shot.rawPath)
        throw std::invalid_argument("the shot has no raw picture");
    auto straightened = straighten(*shot.rawPath, corners, shot.format, ShotCrop::manual, shot.aspect);
    co_return co_await std::move(straightened);
}

QCoro::Task<ProcessedShot> CoverShotProcessor::merge(QList<ProcessedShot> shots) const
{
    if (shots.isEmpty())
        throw std::invalid_argument("no shots");
    const QString merged = tmp(QStringLiteral("merged"));
    QStringList paths;
    bool framed = false;
    for (const ProcessedShot &shot : shots) {
        paths.append(shot.path);
        // One shot cut by the guide frame marks the whole merge as framed; otherwise it counts as
        // detected, even if some shots were cut by hand.
        framed = framed || shot.crop == ShotCrop::frame;
    }
    auto merging = [paths, merged] { return mergeShotFiles(paths, merged); };
    const double glare = co_await runOnWorker(std::move(merging));
    // With no raw path the merged shot is refused by adjust. The format is taken from the first
    // shot, without a check that the others agree.
    co_return ProcessedShot{merged,         glare, framed ? ShotCrop::frame : ShotCrop::detected, std::nullopt, 1.0,
                            std::nullopt, shots.first().format};
}

} // namespace quorvale
