/*
 * Drives a camera screen through its phases: starting, live, processing and review, or failed.
 * start() launches run(), which creates the camera, initializes it, lists the devices and goes
 * live. capture(), switchCamera() and adjustCorners() check the phase and then hand over to
 * coroutines, whose work runs inside guarded() so that an exception becomes a text. Once guarded()
 * returns, those coroutines check that the model still exists and is open before they touch its
 * members. finish() closes the model once and gives the camera to a separate task that disposes of
 * it.
 */
#include "features/scan/cover_camera_model.h"

#include "app/camera/cover_camera.h"
#include "app/providers/camera_providers.h"
#include "app/providers/providers.h"
#include "core/failure_text.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"

#include <QPointer>

namespace quorvale {
namespace {

// Runs one step of the screen; its failure text goes to `onFailure`, nothing escapes.
template<typename Step, typename OnFailure>
QCoro::Task<bool> guarded(Step step, OnFailure onFailure)
{
    QString failure;
    try {
        // A coroutine lambda reads its captures from the lambda object, so `step` has to outlive
        // its task. As a by-value parameter it stays in this coroutine's frame until the wait is
        // over.
        auto running = step();
        co_await std::move(running);
        co_return true;
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    onFailure(failure);
    co_return false;
}

} // namespace

CoverCameraModel::CoverCameraModel(QObject *parent) : AppBoundModel(parent), _cameras(new CameraRows(this))
{
    _cameraTimer.setInterval(3000);
    connect(&_cameraTimer, &QTimer::timeout, this, [this] { refreshCameras(); });
}

CoverCameraModel::~CoverCameraModel()
{
    _open = false;
    releaseCamera();
}

void CoverCameraModel::releaseCamera()
{
    if (!_camera)
        return;
    // Readings that arrive while the camera is being disposed of must no longer reach this model,
    // which may already be in its destructor.
    disconnect(_camera.get(), nullptr, this, nullptr);
    // The camera is stopped; its object goes once the stop is done, nobody waits for it.
    [](CoverCamera *owned) -> QCoro::Task<void> {
        // The pointer comes in as an argument and is owned by the coroutine's frame, so disposal
        // can finish after the model is gone. `_camera` is already null by then, and the getters
        // return their defaults.
        std::unique_ptr<CoverCamera> held(owned);
        auto disposing = held->dispose();
        co_await std::move(disposing);
    }(_camera.release());
}

QString CoverCameraModel::phase() const
{
    switch (_phase) {
    case Phase::starting:
        return QStringLiteral("starting");
    case Phase::live:
        return QStringLiteral("live");
    case Phase::processing:
        return QStringLiteral("processing");
    case Phase::review:
        return QStringLiteral("review");
    case Phase::failed:
        break;
    }
    return QStringLiteral("failed");
}

void CoverCameraModel::setFormat(const QString &format)
{
    const CoverFormat next = format == QLatin1String("cd") ? CoverFormat::cd : CoverFormat::lp;
    if (next == _format)
        return;
    _format = next;
    emit stateChanged();
}

void CoverCameraModel::setMedia(const QString &media)
{
    setFormat(media == QLatin1String("cd") ? QStringLiteral("cd") : QStringLiteral("lp"));
}

QString CoverCameraModel::hint() const
{
    const AppLocalizations &l10n = currentL10n();
    // The shot taken over from review counts as the first of three, so one collected shot already
    // asks for step 2.
    if (_glareShots.size() == 1)
        return l10n.coverCameraGlareStep2();
    if (_glareShots.size() == 2)
        return l10n.coverCameraGlareStep3();
    return _format == CoverFormat::cd ? l10n.coverCameraHintCd() : l10n.coverCameraHintLp();
}

QRectF CoverCameraModel::frame() const
{
    const NormRect rect = frameFor(_format, aspectRatio());
    return {rect.left, rect.top, rect.width, rect.height};
}

double CoverCameraModel::aspectRatio() const
{
    // Before a camera exists and after its release, 16:9 stands in, so frame() can still compute a
    // rectangle.
    return _camera ? _camera->aspectRatio() : 16.0 / 9.0;
}

qint64 CoverCameraModel::previewId() const
{
    return _camera ? _camera->previewId() : -1;
}

QString CoverCameraModel::cameraId() const
{
    return _camera ? _camera->cameraId().value_or(QString()) : QString();
}

QString CoverCameraModel::cameraName() const
{
    return _cameras->nameOf(cameraId()).value_or(currentL10n().coverCameraChoose());
}

bool CoverCameraModel::hasTorch() const
{
    return _camera && _camera->hasTorch();
}

QString CoverCameraModel::lightMode() const
{
    switch (_lightMode) {
    case LightMode::on:
        return QStringLiteral("on");
    case LightMode::off:
        return QStringLiteral("off");
    case LightMode::automatic:
        break;
    }
    return QStringLiteral("auto");
}

QString CoverCameraModel::shotCrop() const
{
    if (!_shot)
        return {};
    switch (_shot->crop) {
    case ShotCrop::detected:
        return QStringLiteral("detected");
    case ShotCrop::manual:
        return QStringLiteral("manual");
    case ShotCrop::frame:
        break;
    }
    return QStringLiteral("frame");
}

QString CoverCameraModel::reviewTitle() const
{
    const AppLocalizations &l10n = currentL10n();
    if (!_shot)
        return {};
    switch (_shot->crop) {
    case ShotCrop::detected:
        return l10n.coverCameraDetected();
    case ShotCrop::manual:
        return l10n.coverCameraManual();
    case ShotCrop::frame:
        break;
    }
    return l10n.coverCameraFrameCrop();
}

void CoverCameraModel::setPhase(Phase phase)
{
    _phase = phase;
    emit stateChanged();
}

void CoverCameraModel::start()
{
    if (_started)
        return;
    _started = true;
    run();
}

QCoro::Task<void> CoverCameraModel::run()
{
    QPointer<CoverCameraModel> self(this);
    Providers *container = providers();
    auto step = [this, container]() -> QCoro::Task<void> {
            // Thrown inside the step so that a missing container ends in the failed phase like a
            // camera error does.
            if (!container)
                throw CoverCameraException(currentL10n().cameraNotFound());
            _processor = container->read(coverShotProcessorProvider);
            _camera = (*container->read(coverCameraFactoryProvider))();
            connect(_camera.get(), &CoverCamera::brightness, this, &CoverCameraModel::brightnessReading);
            auto initializing = _camera->initialize();
            co_await std::move(initializing);
            auto refreshing = refreshCameras();
            co_await std::move(refreshing);
    };
    // The callback can run after the model is destroyed, hence the guarded pointer instead of a
    // plain `this`.
    auto onFailure = [self](const QString &failure) {
        if (self && self->_open) {
            self->_error = failure;
            self->setPhase(Phase::failed);
        }
    };
    auto guarding = guarded(step, onFailure);
    const bool ok = co_await std::move(guarding);
    // `self` is tested before `_open`, since `_open` is itself a member and can't be read once the
    // model is gone. The same order is kept after the other waits.
    if (!ok || !self || !_open)
        co_return;
    // Started only after a successful start, so the device list is refreshed every three seconds
    // from here until finish() stops the timer.
    _cameraTimer.start();
    setPhase(Phase::live);
}

QCoro::Task<void> CoverCameraModel::refreshCameras()
{
    if (!_camera)
        co_return;
    QPointer<CoverCameraModel> self(this);
    QList<CameraDevice> listed;
    try {
        auto listing = _camera->cameras();
        listed = co_await std::move(listing);
    } catch (...) {
        co_return; // a failed refresh is not shown
    }
    if (!self || !_open)
        co_return;
    QList<std::pair<QString, QString>> next;
    for (const CameraDevice &camera : listed)
        next.append({camera.id, camera.name});
    // cameraName() looks its text up in these rows, so a changed list has to notify the state's
    // properties too.
    if (_cameras->show(next))
        emit stateChanged();
}

void CoverCameraModel::switchCamera(const QString &id)
{
    if (id == cameraId() || _phase != Phase::live)
        return;
    runSwitch(id);
}

QCoro::Task<void> CoverCameraModel::runSwitch(QString id)
{
    QPointer<CoverCameraModel> self(this);
    // A glare series does not carry over to another camera; the next capture is an ordinary single
    // shot again.
    _glareShots.clear();
    _error.clear();
    setPhase(Phase::starting);
    QString failure;
    auto step = [this, id]() -> QCoro::Task<void> {
        auto switching = _camera->switchCamera(id);
        co_await std::move(switching);
    };
    // `failure` is captured by reference, which holds because this coroutine's frame stays alive
    // while it awaits guarded().
    auto onFailure = [&failure](const QString &text) { failure = text; };
    auto guarding = guarded(step, onFailure);
    const bool ok = co_await std::move(guarding);
    if (!self || !_open)
        co_return;
    auto refreshing = refreshCameras();
    co_await std::move(refreshing);
    if (!self || !_open)
        co_return;
    // A failed switch may still leave a camera with an id. The screen then returns to live and
    // shows the error; it goes to failed only when the switch failed and no id is left.
    const bool running = _camera->cameraId().has_value();
    _error = ok ? QString() : currentL10n().coverCameraSwitchFailed(failure);
    setPhase(running || ok ? Phase::live : Phase::failed);
}

void CoverCameraModel::brightnessReading(double level)
{
    if (_lightMode != LightMode::automatic)
        return;
    // Only unbroken runs count, and a level from 0.2 to 0.5 ends both. Readings of 0.1, 0.1, 0.3,
    // 0.1 bring `_dark` to 1, 2, 0, 1, so the light stays off. Turning on takes three dark
    // readings in a row, turning off five bright ones, which keeps the light from flickering
    // around a threshold.
    if (level < 0.2) {
        ++_dark;
        _bright = 0;
    } else if (level > 0.5) {
        ++_bright;
        _dark = 0;
    } else {
        _dark = 0;
        _bright = 0;
    }
    if (!_lightOn && _dark >= 3)
        switchLight(true);
    else if (_lightOn && _bright >= 5)
        switchLight(false);
}

void CoverCameraModel::switchLight(bool on)
{
    _lightOn = on;
    // Both counts restart, so the next automatic change needs a full run of new readings.
    _dark = 0;
    _bright = 0;
    if (_open)
        emit stateChanged();
    if (!_camera)
        return;
    // The lambda captures nothing; camera and state are arguments kept in the coroutine's frame,
    // so the task depends neither on the temporary lambda nor on the model.
    [](QPointer<CoverCamera> camera, bool on) -> QCoro::Task<void> {
        try {
            if (camera) {
                auto switching = camera->setTorch(on);
                co_await std::move(switching);
            }
        } catch (...) {
            // Light switching never reports errors.
        }
    }(_camera.get(), on);
}

void CoverCameraModel::cycleLight()
{
    switch (_lightMode) {
    case LightMode::automatic:
        _lightMode = LightMode::on;
        switchLight(true);
        return;
    case LightMode::on:
        _lightMode = LightMode::off;
        switchLight(false);
        return;
    case LightMode::off:
        _lightMode = LightMode::automatic;
        // The light is already off here and both counts are zero, because readings are ignored
        // outside automatic mode. It takes three dark readings before the light comes on.
        emit stateChanged();
        return;
    }
}

void CoverCameraModel::capture()
{
    // runCapture() leaves the live phase before its first wait, so a second press during a capture
    // is ignored here.
    if (_phase != Phase::live || !_camera)
        return;
    runCapture();
}

QCoro::Task<void> CoverCameraModel::runCapture()
{
    QPointer<CoverCameraModel> self(this);
    setPhase(Phase::processing);
    // Copied because setFormat() may change `_format` while the picture is being taken, and the
    // shot must be processed for the format it was started with.
    const CoverFormat format = _format;
    std::optional<ProcessedShot> shot;
    QString failure;
    auto onFailure = [&failure](const QString &text) { failure = text; };
    auto step = [this, format, &shot]() -> QCoro::Task<void> {
        auto taking = _camera->takePicture();
        const QString raw = co_await std::move(taking);
        auto processing = _processor->process(raw, format);
        shot = co_await std::move(processing);
    };
    auto guarding = guarded(step, onFailure);
    const bool ok = co_await std::move(guarding);
    if (!self || !_open)
        co_return;
    if (!ok) {
        // One failed capture ends the whole glare series; the shots collected so far are dropped
        // and the next capture starts anew.
        _glareShots.clear();
        _error = currentL10n().coverCameraCaptureFailed(failure);
        setPhase(Phase::live);
        co_return;
    }
    // An empty list marks an ordinary capture, which goes straight to review.
    if (_glareShots.isEmpty()) {
        _shot = shot;
        setPhase(Phase::review);
        co_return;
    }
    // removeGlare() left one shot in the list. The next capture makes it two and returns to live;
    // the one after makes it three and goes on to the merge.
    _glareShots.append(*shot);
    if (_glareShots.size() < 3) {
        setPhase(Phase::live);
        co_return;
    }
    const QList<ProcessedShot> three = _glareShots;
    std::optional<ProcessedShot> merged;
    auto mergeStep = [this, three, &merged]() -> QCoro::Task<void> {
        auto merging = _processor->merge(three);
        merged = co_await std::move(merging);
    };
    auto mergeGuarding = guarded(mergeStep, onFailure);
    const bool mergedOk = co_await std::move(mergeGuarding);
    if (!self || !_open)
        co_return;
    // Cleared whether or not the merge worked, otherwise the next capture would be appended as a
    // fourth shot.
    _glareShots.clear();
    if (!mergedOk) {
        _error = currentL10n().coverCameraCaptureFailed(failure);
        setPhase(Phase::live);
        co_return;
    }
    _shot = merged;
    setPhase(Phase::review);
}

void CoverCameraModel::removeGlare()
{
    if (_phase != Phase::review || !_shot)
        return;
    // The reviewed shot opens the series, so it must be copied before `_shot` is reset.
    _glareShots = {*_shot};
    _shot.reset();
    setPhase(Phase::live);
}

void CoverCameraModel::retake()
{
    _shot.reset();
    _glareShots.clear();
    _error.clear();
    setPhase(Phase::live);
}

CornerEditorStart CoverCameraModel::cornerEditorStart() const
{
    if (!_shot || !_shot->rawPath)
        return {};
    // Without corners of its own, the shot starts from the guide frame computed with its own
    // format and aspect, not with the values currently selected.
    return {_shot->corners.value_or(frameCorners(frameFor(_shot->format, _shot->aspect))), *_shot->rawPath, _shot->aspect};
}

void CoverCameraModel::adjustCorners(const QList<double> &corners)
{
    // shotHasRaw() also implies that a shot exists, which runAdjust() relies on when it
    // dereferences `_shot`.
    if (_phase != Phase::review || !shotHasRaw() || corners.size() != 8)
        return;
    runAdjust(corners);
}

QCoro::Task<void> CoverCameraModel::runAdjust(QList<double> corners)
{
    QPointer<CoverCameraModel> self(this);
    const ProcessedShot previous = *_shot;
    setPhase(Phase::processing);
    std::optional<ProcessedShot> adjusted;
    QString failure;
    auto step = [this, previous, corners, &adjusted]() -> QCoro::Task<void> {
        auto adjusting = _processor->adjust(previous, corners);
        adjusted = co_await std::move(adjusting);
    };
    auto onFailure = [&failure](const QString &text) { failure = text; };
    auto guarding = guarded(step, onFailure);
    const bool ok = co_await std::move(guarding);
    if (!self || !_open)
        co_return;
    // On failure `_shot` is left as it was, so review shows the previous crop again together with
    // the error.
    if (ok)
        _shot = adjusted;
    else
        _error = currentL10n().coverCameraStraightenFailed(failure);
    setPhase(Phase::review);
}

void CoverCameraModel::use()
{
    if (_shot)
        finish(true, _shot->path);
}

void CoverCameraModel::chooseImage()
{
    // A result with an empty path tells the page to pick a file instead; cancel() differs only in
    // reporting no result.
    finish(true, QString());
}

void CoverCameraModel::cancel()
{
    finish(false, QString());
}

void CoverCameraModel::finish(bool hasResult, const QString &path)
{
    if (!_open)
        return;
    // Cleared before the signal, so a slot that calls back into finish() returns at once, and
    // coroutines still waiting stop when they resume.
    _open = false;
    _cameraTimer.stop();
    emit finished(hasResult, path);
    releaseCamera();
}

} // namespace quorvale
