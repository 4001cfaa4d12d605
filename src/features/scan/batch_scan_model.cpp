#include "features/scan/batch_scan_model.h"

#include "app/components/media_badge.h"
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
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

} // namespace

void BatchEntryRows::show(const QList<BatchEntry> &entries)
{
    beginResetModel();
    _entries = entries;
    endResetModel();
}

void BatchEntryRows::relabel()
{
    if (!_entries.isEmpty())
        emit dataChanged(index(0), index(int(_entries.size()) - 1), {SubtitleRole});
}

int BatchEntryRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_entries.size());
}

QVariant BatchEntryRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _entries.size())
        return {};
    const BatchEntry &entry = _entries.at(index.row());
    switch (role) {
    case CopyIdRole:
        return entry.copyId;
    case TitleRole:
        return entry.title;
    case SubtitleRole: {
        QStringList parts;
        if (!entry.artist.isEmpty())
            parts.append(entry.artist);
        parts.append(mediaBadgeText(entry.mediaType, std::nullopt, currentL10n()));
        if (entry.addedToExisting)
            parts.append(currentL10n().batchEntryExtraCopy());
        return parts.join(QStringLiteral(" · "));
    }
    case CoverHashRole:
        return entry.coverHash.value_or(QString());
    case SeedRole:
        return entry.artist + entry.title;
    default:
        return {};
    }
}

QHash<int, QByteArray> BatchEntryRows::roleNames() const
{
    return {{CopyIdRole, "copyId"},
            {TitleRole, "title"},
            {SubtitleRole, "subtitle"},
            {CoverHashRole, "coverHash"},
            {SeedRole, "seed"}};
}

BatchScanModel::BatchScanModel(QObject *parent)
    : AppBoundModel(parent), _candidates(new ScanCandidateRows(this)), _entries(new BatchEntryRows(this)),
      _clock(steadyMs), _lastLiveAt(std::numeric_limits<qint64>::min() / 2)
{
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
    if (_controller != controller) {
        if (_controller)
            disconnect(_controller.get(), nullptr, this, nullptr);
        _controller = std::move(controller);
        if (_controller)
            connect(_controller.get(), &BatchScanController::stateChanged, this, &BatchScanModel::refresh);
    }
    _hold = std::move(hold);
    _entries->relabel();
    refresh();
}

const BatchScanState &BatchScanModel::state() const
{
    return _controller ? _controller->state() : emptyState();
}

void BatchScanModel::refresh()
{
    const BatchScanState &now = state();
    _candidates->show(now.candidates, now.visible(), now.ownership);
    if (now.entries != _shownEntries) {
        _shownEntries = now.entries;
        _entries->show(now.entries);
    }
    emit changed();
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

QVariantList BatchScanModel::mediaOptions() const
{
    const auto option = [](MediaType media, const QString &label, const char *icon) {
        return QVariantMap{{QStringLiteral("value"), enumName(media)},
                           {QStringLiteral("label"), label},
                           {QStringLiteral("icon"), QString::fromLatin1(icon)}};
    };
    return {option(MediaType::vinyl, currentL10n().scanMediaRecord(), "album"),
            option(MediaType::cd, mediaBadgeText(MediaType::cd, std::nullopt, currentL10n()), "adjust")};
}

QString BatchScanModel::readyText() const
{
    return _liveScanner ? currentL10n().batchReadyCamera() : currentL10n().batchReadyDesktop();
}

QString BatchScanModel::inputText() const
{
    // The state's barcode items start with the same prefix in every language, so the screen can
    // tell them apart; shown, they read in the interface language.
    const QString input = state().input.value_or(QString());
    if (input.startsWith(BatchScanController::barcodeInputPrefix))
        return currentL10n().adoptBarcode(input.mid(BatchScanController::barcodeInputPrefix.size()));
    return input;
}

QString BatchScanModel::stepText() const
{
    return state().step.value_or(currentL10n().scanPleaseWait());
}

QString BatchScanModel::chooseTitle() const
{
    return state().candidates.isEmpty() ? currentL10n().batchNotRecognized() : currentL10n().batchWhichRelease();
}

QString BatchScanModel::duplicateTitle() const
{
    if (!state().duplicateEditionId)
        return {};
    return state().duplicateInSession() ? currentL10n().batchDuplicateJustNow() : currentL10n().batchDuplicateOwned();
}

QString BatchScanModel::onlineErrors() const
{
    return state().candidates.isEmpty() ? state().identificationErrors.join(QLatin1Char('\n')) : QString();
}

QString BatchScanModel::filterEmptyText() const
{
    if (state().candidates.isEmpty() || !state().visible().isEmpty())
        return {};
    return currentL10n().scanFilterNoMatch(state().filter.trimmed());
}

QString BatchScanModel::confirmText() const
{
    return state().duplicateEditionId ? currentL10n().batchAddCopy() : currentL10n().batchAdd();
}

QString BatchScanModel::countText() const
{
    return currentL10n().batchCaptured(entryCount());
}

QString BatchScanModel::sessionHeader() const
{
    const int skipped = state().skipped;
    if (state().entries.isEmpty() && skipped == 0)
        return {};
    QString header = currentL10n().batchSessionCaptured(entryCount());
    if (skipped >= 1)
        header += QStringLiteral(" · ") + currentL10n().batchSessionSkipped(skipped);
    return header;
}

void BatchScanModel::run(QCoro::Task<void> task)
{
    runReported(this, std::move(task), [this](const QString &text) { emit failed(text); });
}

void BatchScanModel::setMedia(const QString &media)
{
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
    const QString code = normalizeBarcode(raw).value_or(raw);
    const qint64 now = _clock();
    if (code == _lastLiveCode && now - _lastLiveAt < liveRepeatMs)
        return;
    _lastLiveCode = code;
    _lastLiveAt = now;
    scanBarcode(code);
}

void BatchScanModel::select(int index)
{
    if (_controller)
        _controller->select(index);
}

void BatchScanModel::step(int delta)
{
    if (_controller)
        _controller->step(delta);
}

void BatchScanModel::setFilter(const QString &text)
{
    if (_controller)
        _controller->setFilter(text);
}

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
    const std::shared_ptr<BatchScanController> controller = _controller;
    noteDecidedCode();
    auto confirming = controller->confirm();
    const bool saved = co_await std::move(confirming);
    if (self && saved)
        _lastLiveAt = _clock();
}

void BatchScanModel::undo(const QString &copyId)
{
    if (_controller)
        run(_controller->undo(copyId));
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
    _front = front;
    emit backCoverAsked(front.paths.first());
}

void BatchScanModel::answerBackCover(bool wanted)
{
    if (!_front || !_controller)
        return;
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
    if (!self || !_controller)
        co_return;
    QStringList paths{front.paths.first()};
    if (!back.paths.isEmpty())
        paths.append(back.paths.first());
    auto scanning = _controller->scanPhotos(paths, front.cropped);
    co_await std::move(scanning);
}

void BatchScanModel::library()
{
    if (!_controller || !providers())
        return;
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
