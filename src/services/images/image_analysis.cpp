/*
 * Turns picture bytes into the stored JPEG, its thumbnail, a 64-bit difference hash and a quality
 * rating, and finds a picture's dominant colour. processImage first squares and shrinks the
 * decoded picture, then derives every result from that one matrix, so size, hash and rating
 * describe the pixels given to the encoder. The functions share no mutable state and can run in
 * any order.
 */
#include "services/images/image_analysis.h"

#include "services/images/image_codec.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quorvale {

namespace {

constexpr int kHashWidth = 9;
constexpr int kHashHeight = 8;
constexpr int kColorSide = 48;
constexpr int kBucketBits = 5;

cv::Mat resized(const cv::Mat &picture, int width, int height, int filter)
{
    // The returned matrix shares its pixels with the argument here; no copy is made.
    if (picture.cols == width && picture.rows == height)
        return picture;
    cv::Mat result;
    cv::resize(picture, result, cv::Size(width, height), 0, 0, filter);
    return result;
}

// Scales the longer side to `side` (the height of a portrait picture, else the width), the other in
// proportion.
cv::Mat withLongerSide(const cv::Mat &picture, int side, int filter)
{
    // The qualifier is needed: unqualified, the name finds this function first, which hides the
    // QSize version.
    const QSize size = quorvale::withLongerSide(QSize(picture.cols, picture.rows), side);
    return resized(picture, size.width(), size.height(), filter);
}

cv::Mat squaredIfNearSquare(const cv::Mat &picture)
{
    const int w = picture.cols;
    const int h = picture.rows;
    // The share is taken of the height: 1000 by 950 gives 0.053 and is squared, 1000 by 900 gives
    // 0.111 and stays.
    if (w == h || std::abs(double(w) / h - 1) > kNearSquareTolerance)
        return picture;
    // Capping here means one resampling: 3000 by 2900 goes straight to 1600 by 1600.
    const int side = std::min(std::max(w, h), kFullImageMaxSide);
    return resized(picture, side, side, cv::INTER_CUBIC);
}

cv::Mat thumbnailOf(const cv::Mat &picture)
{
    const int longer = std::max(picture.cols, picture.rows);
    // The minimum prevents enlarging: a 200 by 100 picture keeps its size.
    return withLongerSide(picture, std::min(longer, kThumbnailMaxSide), cv::INTER_AREA);
}

} // namespace

ProcessedImage processImage(const QByteArray &bytes)
{
    cv::Mat picture = squaredIfNearSquare(decodeImage(bytes, DecodeOrientation::upright));
    if (std::max(picture.cols, picture.rows) > kFullImageMaxSide)
        picture = withLongerSide(picture, kFullImageMaxSide, cv::INTER_CUBIC);

    ProcessedImage processed;
    processed.fullJpeg = encodeJpeg(picture, kFullImageJpegQuality);
    processed.thumbnailJpeg = encodeJpeg(thumbnailOf(picture), kThumbnailJpegQuality);
    processed.width = picture.cols;
    processed.height = picture.rows;
    // Taken after squaring and shrinking, so it need not equal differenceHashOfBytes for the same
    // input, which hashes the picture as decoded.
    processed.differenceHash = differenceHash(picture);
    processed.quality = assessQuality(picture);
    return processed;
}

QByteArray makeThumbnail(const QByteArray &bytes)
{
    return reducedJpeg(bytes, DecodeOrientation::asStored, kThumbnailMaxSide, kThumbnailJpegQuality);
}

qint64 differenceHash(const cv::Mat &rgb)
{
    cv::Mat grey;
    cv::cvtColor(rgb, grey, cv::COLOR_RGB2GRAY);
    grey = resized(grey, kHashWidth, kHashHeight, cv::INTER_AREA);
    quint64 bits = 0;
    for (int y = 0; y < kHashHeight; ++y) {
        const auto *row = grey.ptr<uchar>(y);
        for (int x = 0; x < kHashWidth - 1; ++x) {
            // Nine columns give eight comparisons per row; row 2, column 3 sets bit 19. Equal
            // neighbours leave 0, so a flat picture hashes to 0.
            if (row[x] > row[x + 1])
                bits |= quint64(1) << (y * (kHashWidth - 1) + x);
        }
    }
    return qint64(bits);
}

qint64 differenceHashOfBytes(const QByteArray &bytes)
{
    return differenceHash(decodeImage(bytes, DecodeOrientation::upright));
}

quint32 dominantColor(const cv::Mat &rgb)
{
    const cv::Mat small = resized(rgb, kColorSide, kColorSide, cv::INTER_AREA);
    struct Bucket {
        int count = 0;
        int r = 0, g = 0, b = 0;
    };
    std::vector<Bucket> buckets(size_t(1) << (3 * kBucketBits));
    std::vector<int> firstSeen;
    for (int y = 0; y < small.rows; ++y) {
        const auto *row = small.ptr<cv::Vec3b>(y);
        for (int x = 0; x < small.cols; ++x) {
            const int r = row[x][0], g = row[x][1], b = row[x][2];
            // The shift by 3 keeps the top kBucketBits of 8 and must change with it. For 200, 100,
            // 50 the parts are 25, 12, 6 and the key is 25990.
            const int key = ((r >> 3) << (2 * kBucketBits)) | ((g >> 3) << kBucketBits) | (b >> 3);
            Bucket &bucket = buckets[size_t(key)];
            if (bucket.count++ == 0)
                firstSeen.push_back(key);
            bucket.r += r;
            bucket.g += g;
            bucket.b += b;
        }
    }
    // Ties go to the bucket seen first, row by row.
    int chosen = firstSeen.front();
    for (int key : firstSeen) {
        if (buckets[size_t(key)].count > buckets[size_t(chosen)].count)
            chosen = key;
    }
    const Bucket &winner = buckets[size_t(chosen)];
    // The result is the mean of the bucket's real colours, not its rounded key; the winner holds
    // at least one pixel, so the division is defined.
    return 0xFF000000u | quint32(winner.r / winner.count) << 16 | quint32(winner.g / winner.count) << 8
        | quint32(winner.b / winner.count);
}

} // namespace quorvale
