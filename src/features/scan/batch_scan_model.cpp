/*
 * Shows the batch controller's state to the screen and turns the user's input into controller
 * calls. bind() takes the controller from the providers, and from then on each stateChanged runs
 * refresh(), which updates the two sub-models before changed() goes out. Input that starts a task
 * goes through run(), which reports failure text as failed(). Live camera codes are held back by
 * one shared pair, the last code and its time, which deciding an item also updates.
 */
#include "features/scan/batch_scan_model.h"

#include "app/providers/app_providers.h"
#include "app/providers/camera_providers.h"
#include "app/providers/scan_providers.h"
#include "core/normalize.h"
#include "features/scan/scan_components.h"
#include "features/shelves/shelf_failures.h"
#include "l10n/l10n_lookup.h"

#include <QElapsedTimer>
#include <QPointer>

#include <limits>
#include <utility>

namespace quorvale {

namespace {

// Stands in for the controller's state while none is bound. It is static because state() returns a
// reference that has to outlive the call.
const BatchScanState &emptyState()
{
    static const BatchScanState empty;
    return empty;
}

QString phaseName(BatchPhase phase)
{
    switch (phase) {
    case BatchPhase::ready:
        return QStringLiteral("ready");
    case BatchPhase::working:
        return QStringLiteral("working");
    case BatchPhase::choose:
        return QStringLiteral("choose");
    }
    return {};
}

qint64 steadyMs()
{
    // The timer starts on the first call, so a single reading means nothing by itself; only
    // differences between readings do.
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

} // namespace

// Half of the lowest value marks "long ago" without overflow: at clock 0 the difference is about
// 4.6e18, which still fits a qint64, while subtracting the full minimum would not.
BatchScanModel::BatchScanModel(QObject *parent)
    : AppBoundModel(parent), _selection(new BatchSelectionModel(this)), _runList(new BatchRunListModel(this)),
      _clock(steadyMs), _lastLiveAt(std::numeric_limits<qint64>::min() / 2)
{
    connect(_runList, &BatchRunListModel::failed, this, &BatchScanModel::failed);
    connect(this, &BatchScanModel::changed, _selection, &BatchSelectionModel::changed);
    connect(this, &BatchScanModel::changed, _runList, &BatchRunListModel::changed);
}

BatchScanModel::~BatchScanModel() = default;

void BatchScanModel::bind()
{
    Providers *container = providers();
    std::shared_ptr<BatchScanController> controller;
    ProviderSubscription hold;
    if (container) {
        // Listening first keeps a running batch alive while the model binds again.
        hold = container->listen(batchScanProvider);
        controller = container->read(batchScanProvider);
        _liveScanner = *container->read(liveScannerAvailableProvider);
        _coverCamera = *container->read(coverCameraAvailableProvider);
    }
    // Binding again to the same controller keeps the existing connection, so refresh() is not
    // connected twice. For a different one the old connection goes first, or its changes would
    // still arrive here.
    if (_controller != controller) {
        if (_controller)
            disconnect(_controller.get(), nullptr, this, nullptr);
        _controller = std::move(controller);
        if (_controller)
            connect(_controller.get(), &BatchScanController::stateChanged, this, &BatchScanModel::refresh);
    }
    _hold = std::move(hold);
    _runList->relabel();
    refresh();
}

const BatchScanState &BatchScanModel::state() const
{
    return _controller ? _controller->state() : emptyState();
}

void BatchScanModel::refresh()
{
    const BatchScanState &now = state();
    // The rows are brought up to date before changed() is emitted, so a view that reads again on
    // the signal finds rows and counts that agree.
    _selection->refresh();
    _runList->refresh();
    emit changed();
    // The phase has its own signal, sent only on a real change. As _shownPhase starts at ready, a
    // first bind to a working run emits it and a first bind to a ready one does not.
    if (now.phase != _shownPhase) {
        _shownPhase = now.phase;
        emit phaseChanged();
    }
}

void BatchScanModel::setClock(std::function<qint64()> clock)
{
    _clock = std::move(clock);
}

QString BatchScanModel::phase() const
{
    return phaseName(state().phase);
}

QString BatchScanModel::media() const
{
    return enumName(state().media);
}

QString BatchScanModel::readyText() const
{
    return _liveScanner ? currentL10n().batchReadyCamera() : currentL10n().batchReadyDesktop();
}

QString BatchScanModel::stepText() const
{
    return state().step.value_or(currentL10n().scanPleaseWait());
}

void BatchScanModel::run(QCoro::Task<void> task)
{
    runReported(this, std::move(task), [this](const QString &text) { emit failed(text); });
}

void BatchScanModel::setMedia(const QString &media)
{
    // The medium can change only between items; a name that matches no MediaType is ignored as
    // well.
    if (!_controller || state().phase != BatchPhase::ready)
        return;
    if (const std::optional<MediaType> chosen = enumByName<MediaType>(media))
        _controller->setMedia(*chosen);
}

void BatchScanModel::scanBarcode(const QString &code)
{
    if (_controller)
        run(_controller->scanBarcode(code));
}

void BatchScanModel::searchText(const QString &text)
{
    if (_controller)
        run(_controller->searchText(text));
}

void BatchScanModel::liveCode(const QString &raw)
{
    // Normalizing first lets differently written readings of one code compare equal; a code that
    // cannot be normalized is compared as it came.
    const QString code = normalizeBarcode(raw).value_or(raw);
    const qint64 now = _clock();
    // With the 4000 ms limit, a code taken at 1000 is dropped at 3000 and taken again at 5000. A
    // dropped reading does not move the time on, so a code held in view still comes through again,
    // and a different code passes at once.
    if (code == _lastLiveCode && now - _lastLiveAt < liveRepeatMs)
        return;
    _lastLiveCode = code;
    _lastLiveAt = now;
    scanBarcode(code);
}

// Only a barcode item replaces the last code; after a text or photo item the earlier one stays.
// Callers run this before the controller call that decides the item, since it reads the input from
// the current state.
void BatchScanModel::noteDecidedCode()
{
    const QString input = state().input.value_or(QString());
    if (input.startsWith(BatchScanController::barcodeInputPrefix))
        _lastLiveCode = input.mid(BatchScanController::barcodeInputPrefix.size());
}

void BatchScanModel::skip()
{
    if (!_controller)
        return;
    noteDecidedCode();
    _controller->skip();
    // The repeat window starts anew at the decision, so the record still in front of the camera is
    // not scanned again straight away.
    _lastLiveAt = _clock();
}

void BatchScanModel::confirm()
{
    if (_controller)
        run(confirmItem());
}

QCoro::Task<void> BatchScanModel::confirmItem()
{
    QPointer<BatchScanModel> self(this);
    // The local copy keeps the controller alive while the save is awaited, even if the model is
    // bound to another one or destroyed meanwhile.
    const std::shared_ptr<BatchScanController> controller = _controller;
    noteDecidedCode();
    auto confirming = controller->confirm();
    const bool saved = co_await std::move(confirming);
    // A save that did not succeed leaves the old time, so the same code can be taken again as soon
    // as the earlier window is over.
    if (self && saved)
        _lastLiveAt = _clock();
}

void BatchScanModel::photo()
{
    if (_controller && providers())
        run(takeFront());
}

QCoro::Task<void> BatchScanModel::takeFront()
{
    QPointer<BatchScanModel> self(this);
    const std::shared_ptr<CaptureService> capture = providers()->read(captureServiceProvider);
    auto taking = capture->takeCoverPhotos(state().media, std::nullopt);
    CoverPhotos front = co_await std::move(taking);
    if (!self || front.paths.isEmpty())
        co_return;
    // The front waits here until answerBackCover() picks it up; another photo taken before the
    // answer replaces it.
    _front = front;
    emit backCoverAsked(front.paths.first());
}

void BatchScanModel::answerBackCover(bool wanted)
{
    if (!_front || !_controller)
        return;
    // Taking the front out empties _front, so a second answer to the same question returns above
    // instead of scanning twice.
    CoverPhotos front = *std::exchange(_front, std::nullopt);
    if (wanted && providers()) {
        run(takeBack(std::move(front)));
        return;
    }
    run(_controller->scanPhotos({front.paths.first()}, front.cropped));
}

QCoro::Task<void> BatchScanModel::takeBack(CoverPhotos front)
{
    QPointer<BatchScanModel> self(this);
    const std::shared_ptr<CaptureService> capture = providers()->read(captureServiceProvider);
    auto taking = capture->takeCoverPhotos(state().media, currentL10n().scanShootBack());
    const CoverPhotos back = co_await std::move(taking);
    // The controller is checked again because the model may have been bound anew while the camera
    // was open; the photos go to whichever is bound now.
    if (!self || !_controller)
        co_return;
    QStringList paths{front.paths.first()};
    // Without a back picture the front is still scanned alone.
    if (!back.paths.isEmpty())
        paths.append(back.paths.first());
    auto scanning = _controller->scanPhotos(paths, front.cropped);
    co_await std::move(scanning);
}

void BatchScanModel::library()
{
    if (!_controller || !providers())
        return;
    // The lambda captures nothing and takes its values as parameters: those are copied into the
    // coroutine's frame, while captures would be gone with the temporary lambda at the first
    // suspension.
    run([](QPointer<BatchScanModel> self, std::shared_ptr<CaptureService> capture) -> QCoro::Task<void> {
        auto picking = capture->pickFromLibrary();
        const QStringList paths = co_await std::move(picking);
        if (!self || !self->_controller || paths.isEmpty())
            co_return;
        auto scanning = self->_controller->scanPhotos(paths, false);
        co_await std::move(scanning);
    }(QPointer<BatchScanModel>(this), providers()->read(captureServiceProvider)));
}

} // namespace quorvale
