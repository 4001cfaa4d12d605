#pragma once

#include "app/startup/app_bound_model.h"
#include "features/scan/camera_rows.h"
#include "features/scan/corner_editor_start.h"
#include "services/images/cover_shot.h"

#include <QCoroTask>
#include <QRectF>
#include <QTimer>

#include <memory>
#include <optional>

namespace quorvale {

class CoverCamera;

// The state of the cover camera screen: the live camera with its frame, the shot under review, the
// glare removal over three shots, the light and the camera choice. The page closes when `finished`
// is emitted: with the cover's path, with an empty path (pick a file instead), or without result.
class CoverCameraModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString phase READ phase NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(QString format READ format WRITE setFormat NOTIFY stateChanged)
    // The medium the page was opened for: a CD selects the CD frame, anything else the LP frame.
    Q_PROPERTY(QString media READ format WRITE setMedia NOTIFY stateChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY stateChanged)
    Q_PROPERTY(QRectF frame READ frame NOTIFY stateChanged)
    Q_PROPERTY(double aspectRatio READ aspectRatio NOTIFY stateChanged)
    Q_PROPERTY(double previewId READ previewId NOTIFY stateChanged)
    Q_PROPERTY(int glareShots READ glareShots NOTIFY stateChanged)
    Q_PROPERTY(quorvale::CameraRows *cameras READ cameras CONSTANT)
    Q_PROPERTY(QString cameraId READ cameraId NOTIFY stateChanged)
    Q_PROPERTY(QString cameraName READ cameraName NOTIFY stateChanged)
    Q_PROPERTY(bool hasTorch READ hasTorch NOTIFY stateChanged)
    Q_PROPERTY(QString lightMode READ lightMode NOTIFY stateChanged)
    Q_PROPERTY(bool lightOn READ lightOn NOTIFY stateChanged)
    Q_PROPERTY(QString shotPath READ shotPath NOTIFY stateChanged)
    Q_PROPERTY(QString shotCrop READ shotCrop NOTIFY stateChanged)
    Q_PROPERTY(bool shotHasRaw READ shotHasRaw NOTIFY stateChanged)
    Q_PROPERTY(bool shotHasGlare READ shotHasGlare NOTIFY stateChanged)
    Q_PROPERTY(QString reviewTitle READ reviewTitle NOTIFY stateChanged)

public:
    explicit CoverCameraModel(QObject *parent = nullptr);
    ~CoverCameraModel() override;

    QString phase() const;
    const QString &error() const { return _error; }
    QString format() const { return coverFormatName(_format); }
    void setFormat(const QString &format);
    void setMedia(const QString &media);
    QString hint() const;
    QRectF frame() const;
    double aspectRatio() const;
    qint64 previewId() const;
    int glareShots() const { return int(_glareShots.size()); }
    CameraRows *cameras() const { return _cameras; }
    QString cameraId() const;
    QString cameraName() const;
    bool hasTorch() const;
    QString lightMode() const;
    bool lightOn() const { return _lightOn; }
    QString shotPath() const { return _shot ? _shot->path : QString(); }
    QString shotCrop() const;
    bool shotHasRaw() const { return _shot && _shot->rawPath.has_value(); }
    bool shotHasGlare() const { return _shot && _shot->hasGlare(); }
    QString reviewTitle() const;

    Q_INVOKABLE void start();
    Q_INVOKABLE void capture();
    Q_INVOKABLE void removeGlare();
    Q_INVOKABLE void retake();
    Q_INVOKABLE void switchCamera(const QString &id);
    Q_INVOKABLE void cycleLight();
    // The corner editor's start; its raw path is empty without a raw picture.
    Q_INVOKABLE quorvale::CornerEditorStart cornerEditorStart() const;
    // Anything but eight fractions is ignored.
    Q_INVOKABLE void adjustCorners(const QList<double> &corners);
    Q_INVOKABLE void use();
    Q_INVOKABLE void chooseImage();
    Q_INVOKABLE void cancel();
    // One light-level reading (the camera's brightness stream).
    Q_INVOKABLE void brightnessReading(double level);

    enum class Phase { starting, live, processing, review, failed };
    enum class LightMode { automatic, on, off };

signals:
    void stateChanged();
    // Exactly once: the page closes. `hasResult` false when the user closed it.
    void finished(bool hasResult, const QString &path);

protected:
    void bind() override {}

private:
    QCoro::Task<void> run();
    QCoro::Task<void> refreshCameras();
    QCoro::Task<void> runCapture();
    QCoro::Task<void> runSwitch(QString id);
    QCoro::Task<void> runAdjust(QList<double> corners);
    void setPhase(Phase phase);
    void switchLight(bool on);
    void finish(bool hasResult, const QString &path);
    void releaseCamera();

    std::unique_ptr<CoverCamera> _camera;
    std::shared_ptr<CoverShotProcessor> _processor;
    CoverFormat _format = CoverFormat::lp;
    Phase _phase = Phase::starting;
    QString _error;
    LightMode _lightMode = LightMode::automatic;
    bool _lightOn = false;
    int _dark = 0;
    int _bright = 0;
    CameraRows *_cameras;
    QTimer _cameraTimer;
    std::optional<ProcessedShot> _shot;
    QList<ProcessedShot> _glareShots;
    bool _open = true;
    bool _started = false;
};

} // namespace quorvale
