/*
 * Feeds camera frames to a preview and reports the product codes found in them. start() opens a
 * source and takes a preview id; onFrame publishes each frame under that id and starts a decode on
 * a pool thread unless one is still running. The result is queued back to the application's
 * thread, where onRead filters out repeats. A set _source means running, so frames and results
 * that arrive after stop() are dropped.
 */
#include "app/camera/live_barcode_scanner.h"

#include "app/camera/camera_system.h"
#include "app/camera/product_code_reader.h"
#include "app/camera/video_frames.h"
#include "channel/frame_registry.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace quorvale {

LiveBarcodeScanner::LiveBarcodeScanner(QObject *parent) : QObject(parent) {}

LiveBarcodeScanner::~LiveBarcodeScanner()
{
    stop();
}

void LiveBarcodeScanner::start()
{
    if (_source)
        return;
    const QList<CameraDescription> cameras = CameraSystem::current()->cameras();
    // When no camera is marked as default, the first in the list is used.
    const auto chosen = std::find_if(cameras.begin(), cameras.end(), [](const auto &c) { return c.isDefault; });
    try {
        if (cameras.isEmpty())
            throw CameraOpenError(QStringLiteral("camera_not_found"), QStringLiteral("No camera found"));
        _source = CameraSystem::current()->open(chosen != cameras.end() ? *chosen : cameras.first());
    } catch (const CameraOpenError &error) {
        _errorName = error.code();
        emit stateChanged();
        return;
    }
    _errorName.clear();
    // The id must exist before frames are connected, because onFrame publishes under it.
    _previewId = FrameRegistry::instance().add();
    connect(_source.get(), &FrameSource::frameArrived, this, [this](const QVideoFrame &frame) { onFrame(frame); });
    _source->start();
    emit stateChanged();
}

QString LiveBarcodeScanner::unavailableText() const
{
    return _errorName.isEmpty() ? QString() : currentL10n().cameraBarcodeUnavailable(_errorName);
}

void LiveBarcodeScanner::stop()
{
    if (!_source)
        return;
    _source->stop();
    _source.reset();
    FrameRegistry::instance().remove(_previewId);
    _previewId = -1;
    emit stateChanged();
}

void LiveBarcodeScanner::onFrame(const QVideoFrame &frame)
{
    if (!_source)
        return;
    FrameRegistry::instance().publish(_previewId, frame);
    // exchange returns the previous value, so true means a decode is still running and this frame
    // is only shown.
    if (_busy->exchange(true))
        return;
    QPointer<LiveBarcodeScanner> self(this);
    // The worker shares ownership of the flag and can clear it even when the scanner is gone.
    auto busy = _busy;
    (void)QtConcurrent::run([self, busy, frame] {
        const std::optional<QString> code = readProductCode(grayFromFrame(frame));
        // Posted to the application object because the scanner may be deleted during the decode;
        // self is checked only once the call runs.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, busy, code] {
                busy->store(false);
                if (self)
                    self->onRead(code);
            },
            Qt::QueuedConnection);
    });
}

void LiveBarcodeScanner::onRead(const std::optional<QString> &code)
{
    if (!_source)
        return;
    if (!code) {
        // Only decoded frames count: after 14 without a code the last one is still remembered, and
        // the 15th clears it.
        if (++_framesWithout >= kFramesOutOfView)
            _lastCode.clear();
        return;
    }
    _framesWithout = 0;
    if (*code == _lastCode)
        return;
    _lastCode = *code;
    emit codeDetected(*code);
}

} // namespace quorvale
