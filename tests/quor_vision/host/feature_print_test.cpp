/*
 * Measures how far apart the prints of rendered covers lie and whether the same file gives the
 * same print every time. The first test describes a calibration set in parallel, then compares the
 * distances of re-shot, different and look-alike covers with fixed limits. The second repeats one
 * file under changing thread counts and compares the bytes. The last asks through the channel and
 * expects the very vector that the direct call returns.
 */
#include "quor_vision/host/feature_print.h"
#include "vision_channel.h"

#include "scenes/scene_images.h"
#include "scenes/synthetic_cover.h"

#include <QThreadPool>
#include <QtConcurrent>

#include <opencv2/core.hpp>

#include <cstring>
#include <iostream>
#include <numeric>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Euclidean distance. Prints of unequal length count as infinitely far apart, which also keeps the
// loop from reading past the end of the shorter one.
double distance(const QList<float> &a, const QList<float> &b)
{
    if (a.size() != b.size())
        return std::numeric_limits<double>::infinity();
    double sum = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    return std::sqrt(sum);
}

// Fraction of the values that pass: 190 of 200 gives 0.95. The list must not be empty, since its
// size is the divisor.
double shareOf(const std::vector<double> &values, const std::function<bool(double)> &test)
{
    return double(std::count_if(values.begin(), values.end(), test)) / double(values.size());
}

// Compares bytes, which is stricter than comparing floats: 0.0 and -0.0 are equal as numbers but
// differ here. The sizes are compared first so that memcmp stays within both lists.
bool identical(const QList<float> &a, const QList<float> &b)
{
    return a.size() == b.size() && std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(float)) == 0;
}

// One cover of the calibration set: the clean picture as a catalogue would have it, a second photo
// of it, and another record of the same series, clean and photographed.
struct Described {
    QList<float> clean;
    QList<float> reshot;
    QList<float> lookAlike;
    QList<float> lookAlikeReshot;
};

} // namespace

TEST(FeaturePrint, CalibratedToTheMatchersDistanceScale)
{
    constexpr int kCovers = 200;
    constexpr int kSide = 600;
    TestFolder folder;
    // Runs on several pool threads at once. Kind and index together make each file name unique, so
    // no two calls write the same file.
    const auto describe = [&folder](int index) {
        const auto file = [&](const char *kind, const QByteArray &bytes) {
            const QString path = folder.file(QStringLiteral("%1-%2.jpg").arg(kind).arg(index));
            scenes::writeFile(path, bytes);
            return host::featurePrintOfFile(path);
        };
        // The seeds come from separate ranges: 1 to 200 for designs, from 1000 and 7000 for the
        // photos, from 90000 for the look-alikes.
        const scenes::CoverDesign design = scenes::designCover(quint32(index + 1));
        const QImage cover = scenes::renderCover(design, kSide);
        const QImage other = scenes::renderCover(scenes::lookAlike(design, quint32(90000 + index)), kSide);
        return Described{file("clean", scenes::jpegBytes(cover, 92)),
                         file("reshot", scenes::reshootCover(cover, quint32(1000 + index))),
                         file("look", scenes::jpegBytes(other, 92)),
                         file("lookshot", scenes::reshootCover(other, quint32(7000 + index)))};
    };
    QList<int> indices(kCovers);
    std::iota(indices.begin(), indices.end(), 0);
    // Blocks until all covers are described, so the folder captured by reference outlives the
    // work.
    const QList<Described> covers = QtConcurrent::blockingMapped<QList<Described>>(indices, describe);

    std::vector<double> same, different, photoToOther, lookAlikes;
    for (int i = 0; i < kCovers; ++i) {
        same.push_back(distance(covers[i].clean, covers[i].reshot));
        lookAlikes.push_back(distance(covers[i].clean, covers[i].lookAlike));
        lookAlikes.push_back(distance(covers[i].clean, covers[i].lookAlikeReshot));
        for (int j = 0; j < kCovers; ++j) {
            // Distance is symmetric, so each pair of clean covers is taken once: 200 × 199 / 2 =
            // 19900 values. A photo against another clean cover is a different pair in each
            // direction, hence 39800 values below.
            if (j > i)
                different.push_back(distance(covers[i].clean, covers[j].clean));
            if (j != i)
                photoToOther.push_back(distance(covers[i].reshot, covers[j].clean));
        }
    }
    const double sameShare = shareOf(same, [](double d) { return d <= 0.35; });
    const double differentShare = shareOf(different, [](double d) { return d >= 0.65; });
    const double photoShare = shareOf(photoToOther, [](double d) { return d >= 0.65; });
    const double closestLookAlike = *std::min_element(lookAlikes.begin(), lookAlikes.end());
    std::cout << "re-shot pairs at 0.35 or below: " << sameShare << ", different covers at 0.65 or above: "
              << differentShare << " (photo to other covers: " << photoShare
              << "), closest look-alike: " << closestLookAlike << std::endl;
    // The shares leave room for outliers: 10 of the 200 re-shot pairs may lie above 0.35.
    // Look-alikes get none, as the closest of their 400 distances must stay above it.
    EXPECT_GE(sameShare, 0.95);
    EXPECT_GE(differentShare, 0.99);
    EXPECT_GE(photoShare, 0.99);
    EXPECT_GT(closestLookAlike, 0.35);
}

TEST(FeaturePrint, SameVectorBitForBitAcrossRunsAndThreadCounts)
{
    TestFolder folder;
    const QString path = folder.file("cover.jpg");
    scenes::writeFile(path, scenes::jpegBytes(scenes::renderCover(scenes::designCover(5), 1800), 90));
    const QList<float> first = host::featurePrintOfFile(path);
    // Without this stop, empty prints would compare as identical and the test would pass with
    // nothing described.
    ASSERT_FALSE(first.isEmpty());

    // Both thread counts hold for the whole process, so they are put back after the loop for the
    // tests that follow. A failed EXPECT does not leave the loop, so the restoring lines are still
    // reached.
    const int openCvThreads = cv::getNumThreads();
    const int poolThreads = QThreadPool::globalInstance()->maxThreadCount();
    for (const int threads : {1, 2, 8}) {
        cv::setNumThreads(threads);
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        EXPECT_TRUE(identical(host::featurePrintOfFile(path), first)) << threads << " threads";
    }
    cv::setNumThreads(openCvThreads);
    QThreadPool::globalInstance()->setMaxThreadCount(poolThreads);
    // Several at once on the pool's threads.
    const QList<QList<float>> parallel =
        QtConcurrent::blockingMapped<QList<QList<float>>>(QList<int>(8, 0), [&path](int) { return host::featurePrintOfFile(path); });
    for (const QList<float> &print : parallel)
        EXPECT_TRUE(identical(print, first));
}

using FeaturePrintChannelTest = VisionChannelTest;

TEST_F(FeaturePrintChannelTest, AnswersFloatVectorAndRevision)
{
    const QString path = save(scenes::renderCover(scenes::designCover(9), 900), "cover.png");
    const QVariantMap answer = call("featurePrint", {{"path", path}}).toMap();
    EXPECT_EQ(answer.value("revision"), QVariant(host::kFeaturePrintRevision));
    // The type is checked before the value is taken, because value() returns an empty list when it
    // cannot convert.
    ASSERT_EQ(answer.value("vector").metaType(), QMetaType::fromType<QList<float>>());
    EXPECT_TRUE(identical(answer.value("vector").value<QList<float>>(), host::featurePrintOfFile(path)));
    EXPECT_EQ(answer.value("vector").value<QList<float>>().size(), 248);
}
