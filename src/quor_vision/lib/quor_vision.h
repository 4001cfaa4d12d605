#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace quorvale {

struct QuorVisionCapabilities {
    bool ocr = false;
    bool barcode = false;
    bool rectangle = false;
    bool featurePrint = false;
    bool documentCamera = false;

    bool operator==(const QuorVisionCapabilities &) const = default;
};

// One line of recognised text; y and height are fractions of the image height, origin at the top.
struct RecognizedTextLine {
    QString text;
    double confidence = 0;
    double y = 0;
    double height = 0;

    QString toString() const;
    bool operator==(const RecognizedTextLine &) const = default;
};

struct DetectedBarcode {
    QString payload;

    bool operator==(const DetectedBarcode &) const = default;
};

struct PerspectiveResult {
    QString path;
    bool corrected = false;

    bool operator==(const PerspectiveResult &) const = default;
};

// x and y of the top-left, top-right, bottom-right and bottom-left corners, as fractions of the
// image's width and height with the origin at the top left.
struct DetectedQuad {
    QList<double> corners;

    bool operator==(const DetectedQuad &) const = default;
};

struct FeaturePrint {
    QList<float> vector;
    int revision = 0;

    bool operator==(const FeaturePrint &) const = default;
};

struct CameraDevice {
    QString id;
    QString name;

    bool operator==(const CameraDevice &) const = default;
};

struct CoverCameraInfo {
    qint64 textureId = 0;
    int width = 0;
    int height = 0;
    std::optional<QString> deviceId;

    bool operator==(const CoverCameraInfo &) const = default;
};

// The library's end of the host's vision plugin (channel "quor_vision"): one call per method, its
// answer read strictly into a record. Errors the host reports arrive unchanged as
// PlatformException; a missing plugin as MissingPluginException (only `capabilities` tolerates it);
// an answer of the wrong shape as ChannelAnswerError.
class QuorVision {
public:
    // Asked once per process; without the plugin all five are false and the next call asks again.
    static QCoro::Task<QuorVisionCapabilities> capabilities();
    static QCoro::Task<QList<RecognizedTextLine>> recognizeText(QString path);
    static QCoro::Task<QList<DetectedBarcode>> detectBarcodes(QString path);
    static QCoro::Task<PerspectiveResult> cropPerspective(QString path, QString outPath,
                                                          std::optional<QList<double>> corners = std::nullopt);
    // region: left, top, width and height as fractions of the image.
    static QCoro::Task<std::optional<DetectedQuad>> detectRectangle(QString path, QList<double> region);
    static QCoro::Task<FeaturePrint> featurePrint(QString path);

    static QCoro::Task<QList<CameraDevice>> cameraList();
    static QCoro::Task<CoverCameraInfo> cameraStart(std::optional<QString> deviceId = std::nullopt);
    static QCoro::Task<QString> cameraTakePicture(QString outPath);
    static QCoro::Task<void> cameraStop();

    // Forgets the cached capabilities, so that a test can start from a fresh process's state.
    static void forgetCapabilities();
};

} // namespace quorvale
