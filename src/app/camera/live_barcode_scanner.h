#pragma once

#include <QObject>
#include <QString>
#include <QVideoFrame>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <memory>

namespace quorvale {

class FrameSource;

// The live barcode scanner on the default camera: frames are read for product codes on a worker,
// one frame at a time (frames arriving meanwhile are skipped); a code is reported once while it
// stays in view and again only after it has been out of view for a while. Without a camera,
// `errorName` says why ("camera_not_found", "camera_denied", "camera_error").
class LiveBarcodeScanner : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running NOTIFY stateChanged)
    Q_PROPERTY(QString errorName READ errorName NOTIFY stateChanged)
    Q_PROPERTY(double previewId READ previewId NOTIFY stateChanged)
    // What the view shows in place of the picture; empty while the camera runs or before a start.
    Q_PROPERTY(QString unavailableText READ unavailableText NOTIFY stateChanged)

public:
    explicit LiveBarcodeScanner(QObject *parent = nullptr);
    ~LiveBarcodeScanner() override;

    bool running() const { return _source != nullptr; }
    const QString &errorName() const { return _errorName; }
    qint64 previewId() const { return _previewId; }
    QString unavailableText() const;

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();

    // Frames without the code after which the same code counts as new.
    static constexpr int kFramesOutOfView = 15;

signals:
    void stateChanged();
    void codeDetected(const QString &code);

private:
    void onFrame(const QVideoFrame &frame);
    void onRead(const std::optional<QString> &code);

    std::unique_ptr<FrameSource> _source;
    QString _errorName;
    qint64 _previewId = -1;
    std::shared_ptr<std::atomic<bool>> _busy = std::make_shared<std::atomic<bool>>(false);
    QString _lastCode;
    int _framesWithout = 0;
};

} // namespace quorvale
