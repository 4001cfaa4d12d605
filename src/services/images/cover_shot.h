#pragma once

#include "core/failure.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <opencv2/core.hpp>

#include <functional>
#include <optional>
#include <stdexcept>

namespace quorvale {

// The sleeve's shape; its aspect is width ÷ height.
enum class CoverFormat { lp, cd };
double coverAspect(CoverFormat format);
QString coverFormatName(CoverFormat format);

// How a cover picture was cut.
enum class ShotCrop { detected, frame, manual };

// A rectangle in fractions of a picture, origin at the top left.
struct NormRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    QList<double> toList() const { return {left, top, width, height}; }
    // Grown by 1.3 around its centre and kept inside the picture: where the sleeve is looked for.
    NormRect expanded() const;
    QString toString() const;
    bool operator==(const NormRect &) const = default;
};

struct GlareInfo {
    double share = 0; // of the sampled pixels, 0 to 1
};

// A camera picture turned into a cover picture.
struct ProcessedShot {
    QString path;
    double glare = 0;
    ShotCrop crop = ShotCrop::detected;
    std::optional<QString> rawPath; // the upright camera picture; none for a merged shot
    double aspect = 1.0;            // of the raw picture
    std::optional<QList<double>> corners;
    CoverFormat format = CoverFormat::lp;

    // Enough reflection to be worth removing, not so much that the picture is mostly glare.
    bool hasGlare() const { return glare >= 0.004 && glare <= 0.3; }
    bool operator==(const ProcessedShot &) const = default;
};

// A picture the processor cannot decode.
class ShotFormatError : public std::runtime_error, public Failure {
public:
    explicit ShotFormatError(const std::string &what) : std::runtime_error(what), Failure(FailureKind::images) {}
};

// Cuts camera pictures of a sleeve to the sleeve, straight, in the sleeve's aspect, at most 1800
// pixels long; redoes the cut to corners set by hand; merges three pictures into one without the
// reflection. Pixel work runs on a worker per call.
class CoverShotProcessor {
public:
    // Picture path and search region → eight corner values, or none.
    using Detector = std::function<QCoro::Task<std::optional<QList<double>>>(QString, QList<double>)>;
    // Source path, output path, eight corners → the path of the straightened picture.
    using Cropper = std::function<QCoro::Task<QString>(QString, QString, QList<double>)>;

    CoverShotProcessor(Detector detector, Cropper cropper, QString workFolder);
    virtual ~CoverShotProcessor() = default;

    virtual QCoro::Task<ProcessedShot> process(QString picture, CoverFormat format) const;
    // Throws std::invalid_argument for a shot without its raw picture.
    virtual QCoro::Task<ProcessedShot> adjust(ProcessedShot shot, QList<double> corners) const;
    virtual QCoro::Task<ProcessedShot> merge(QList<ProcessedShot> shots) const;

    const QString &workFolder() const { return _workFolder; }

private:
    QString tmp(const QString &name) const;
    QCoro::Task<ProcessedShot> straighten(QString source, QList<double> corners, CoverFormat format, ShotCrop crop,
                                          double aspect) const;

    Detector _detector;
    Cropper _cropper;
    QString _workFolder;
};

// The guide frame: the largest rectangle of the format's aspect inside 84 % of the picture, centred.
NormRect frameFor(CoverFormat format, double pictureAspect);
// Its corners: top left, top right, bottom right, bottom left, x before y.
QList<double> frameCorners(const NormRect &rect);

// Writes the picture upright (JPEG 92) and gives its width ÷ height.
double bakeOrientationFile(const QString &source, const QString &destination);
// Cuts (optionally), fits to the format, writes JPEG 90, and gives the glare share.
double finishShot(CoverFormat format, const QString &outPath, const QString &sourcePath,
                  std::optional<NormRect> cropTo = std::nullopt);
QSize fitSize(QSize size, CoverFormat format);
cv::Mat fitToFormat(const cv::Mat &rgb, CoverFormat format);
// The part of the picture the rectangle covers, at least one pixel, never reaching outside it.
cv::Mat cropNormalized(const cv::Mat &rgb, const NormRect &rect);
double mergeShotFiles(const QStringList &paths, const QString &outPath);
cv::Mat mergeWithoutGlare(const std::vector<cv::Mat> &images);
bool isGlare(const cv::Vec3b &rgb);
GlareInfo detectGlare(const cv::Mat &rgb);

} // namespace quorvale
