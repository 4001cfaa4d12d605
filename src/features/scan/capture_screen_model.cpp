/*
 * Feeds photos, files, barcodes and typed text into the scan session and signals when there is a
 * result to show. Photos and files are added to the session first and then join barcodes and text
 * in identifyAndShow(). Each flow is a coroutine started through run(), which puts an escaping
 * failure into _failure. Since the model can be destroyed or bound anew at any co_await, the flows
 * check a QPointer afterwards and hold their own pointer to the session.
 */
#include "features/scan/capture_screen_model.h"

#include "app/camera/camera_list_watch.h"
#include "app/platform/capture_service.h"
#include "app/providers/app_providers.h"
#include "app/providers/camera_providers.h"
#include "app/providers/scan_providers.h"
#include "core/failure_text.h"
#include "features/album/release_form_args.h"
#include "l10n/l10n_lookup.h"
#include "services/scan/scan_session.h"

#include <QCoroSignal>

namespace quorvale {
namespace {

// Awaits a flow and shows what escapes it on the screen, never further up.
QCoro::Task<void> guarded(QCoro::Task<void> flow, std::function<void(QString)> show)
{
    try {
        co_await std::move(flow);
    } catch (...) {
        show(failureText(std::current_exception()));
    }
}

} // namespace

CaptureScreenModel::CaptureScreenModel(QObject *parent) : AppBoundModel(parent) {}

CaptureScreenModel::~CaptureScreenModel()
{
    disconnect(_sessionConnection);
    disconnect(_camerasConnection);
}

void CaptureScreenModel::setStoreMode(bool storeMode)
{
    if (_storeMode == storeMode)
        return;
    _storeMode = storeMode;
    emit storeModeChanged();
    emit changed();
}

void CaptureScreenModel::bind()
{
    // The old connections and pointers go first, so binding again does not forward a change twice,
    // and without providers the session getters fall back to their defaults.
    disconnect(_sessionConnection);
    disconnect(_camerasConnection);
    _session.reset();
    _cameras.reset();
    if (Providers *container = providers()) {
        _coverCamera = *container->read(coverCameraAvailableProvider);
        _desktop = *container->read(desktopOsProvider);
        _desktopCoverCamera = *container->read(desktopCoverCameraProvider);
        _liveScanner = *container->read(liveScannerAvailableProvider);
        _session = container->read(scanSessionProvider);
        _sessionConnection = connect(_session.get(), &ScanSession::stateChanged, this, &CaptureScreenModel::changed);
        // desktopCamera() reads the flags set just above, so they have to be read before this
        // test. Elsewhere no list is watched, and noCamera() stays false.
        if (desktopCamera()) {
            _cameras = container->read(desktopCamerasProvider)->watch();
            _camerasConnection = connect(_cameras.get(), &CameraListWatch::changed, this, &CaptureScreenModel::changed);
        }
    }
    emit changed();
}

std::shared_ptr<ScanSession> CaptureScreenModel::session() const
{
    return _session;
}

bool CaptureScreenModel::noCamera() const
{
    // Without the listed() test, a list that has not arrived yet would look empty and hide the
    // camera tiles for a moment.
    return desktopCamera() && _cameras && _cameras->listed() && _cameras->cameras().isEmpty();
}

bool CaptureScreenModel::busy() const
{
    return _session && _session->state().busy;
}

QString CaptureScreenModel::step() const
{
    return _session ? _session->state().step.value_or(QString()) : QString();
}

QString CaptureScreenModel::error() const
{
    // The session's own error comes before a failure kept here, so _failure shows only while the
    // session reports none.
    if (_session && _session->state().error)
        return *_session->state().error;
    return _failure;
}

QString CaptureScreenModel::media() const
{
    return enumName(_session ? _session->state().media : MediaType::vinyl);
}

QString CaptureScreenModel::resultRoute() const
{
    return _storeMode ? QStringLiteral("/store/result") : QStringLiteral("/scan/result");
}

void CaptureScreenModel::reset()
{
    _failure.clear();
    if (_session)
        _session->reset(_storeMode);
    emit changed();
}

void CaptureScreenModel::setMedia(const QString &media)
{
    if (const std::optional<MediaType> chosen = enumByName<MediaType>(media); chosen && _session)
        _session->setMedia(*chosen);
}

// QCoro tasks start at once, so the flow has already run to its first suspension when it gets
// here. An exception thrown by then is held in the task and comes out when guarded() awaits it,
// after the old failure was cleared, so the clearing cannot wipe it.
void CaptureScreenModel::run(QCoro::Task<void> flow)
{
    if (!_failure.isEmpty()) {
        _failure.clear();
        emit changed();
    }
    QPointer<CaptureScreenModel> self(this);
    // The returned task is not kept: the coroutine goes on without it, and guarded() catches what
    // the flow throws, which nobody would otherwise see.
    guarded(std::move(flow), [self](const QString &text) {
        if (!self)
            return;
        self->_failure = text;
        emit self->changed();
    });
}

void CaptureScreenModel::takePhoto()
{
    if (_session && !busy())
        run(photoFlow());
}

void CaptureScreenModel::chooseFiles()
{
    if (!_session || busy())
        return;
    const std::shared_ptr<CaptureService> capture = providers()->read(captureServiceProvider);
    QPointer<CaptureScreenModel> self(this);
    // Values are passed as parameters, not captured, because the lambda object is gone once the
    // coroutine first suspends while its parameters live on in the frame.
    run([](std::shared_ptr<CaptureService> capture, QPointer<CaptureScreenModel> self) -> QCoro::Task<void> {
        auto picking = capture->pickFromLibrary();
        const QStringList paths = co_await std::move(picking);
        if (!self || paths.isEmpty())
            co_return;
        auto flow = self->filesFlow(paths);
        co_await std::move(flow);
    }(capture, self));
}

void CaptureScreenModel::dropFiles(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls)
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    // Accepted while a step runs as well: the session queues the photos.
    if (_session && !paths.isEmpty())
        run(filesFlow(paths));
}

void CaptureScreenModel::submitBarcode(const QString &text)
{
    if (!_session)
        return;
    _failure.clear();
    // The code goes into the session first; its error state afterwards tells whether it was
    // accepted.
    _session->setBarcode(text);
    // A rejected code leaves its error in the state and starts nothing, whatever code came before.
    if (!_session->state().error)
        run(identifyAndShow());
}

void CaptureScreenModel::submitText(const QString &text)
{
    // Blank text is ignored and leaves the session and any shown failure as they were.
    const QString query = text.trimmed();
    if (!_session || query.isEmpty())
        return;
    _session->setTextQuery(query);
    run(identifyAndShow());
}

void CaptureScreenModel::answerBackPrompt(bool shootBack)
{
    // This signal is what photoFlow() waits for; without a waiting flow it changes nothing in this
    // class.
    emit backPromptAnswered(shootBack);
}

void CaptureScreenModel::cancel()
{
    if (!_session)
        return;
    // Which step runs is read before cancelling ends it; its kind, not its text, which a language
    // switch during the search would change.
    const bool searching = _session->state().stepKind == ScanStep::searching;
    _session->cancel();
    // Ending a search leads on to the entry form, where manualEntryArgs() supplies the prefill and
    // photos from the session; ending any other step keeps the user on this page.
    if (searching)
        manualEntry();
}

void CaptureScreenModel::manualEntry()
{
    emit manualEntryRequested();
}

QVariant CaptureScreenModel::manualEntryArgs() const
{
    // Without a session the form opens with empty arguments.
    if (!_session)
        return QVariant::fromValue(ReleaseFormArgs{});
    return QVariant::fromValue(ReleaseFormArgs{_session->manualPrefill(), _session->state().photos(), std::nullopt});
}

QCoro::Task<void> CaptureScreenModel::photoFlow()
{
    QPointer<CaptureScreenModel> self(this);
    const std::shared_ptr<ScanSession> scan = _session;
    const std::shared_ptr<CaptureService> capture = providers()->read(captureServiceProvider);
    // Read once, so front and back are shot for the same medium even if the choice changes in
    // between.
    const MediaType media = scan->state().media;
    auto shooting = capture->takeCoverPhotos(media, std::nullopt);
    const CoverPhotos front = co_await std::move(shooting);
    if (!self || front.paths.isEmpty())
        co_return;
    auto adding = scan->addPhotos(front.paths, front.cropped);
    const bool added = co_await std::move(adding);
    // A false result ends the flow here, without a back prompt or an identification.
    if (!added || !self)
        co_return;
    const ScanSessionState &state = scan->state();
    // The back is asked for only when the session has a front, no back and no error; otherwise the
    // flow goes straight on to identifying.
    if (state.front && !state.back && !state.error) {
        emit backPromptRequested(QUrl::fromLocalFile(state.front->path));
        // Waiting begins on this line, after the prompt's signal has returned, so the answer has
        // to come later than the handler of that signal.
        const bool shootBack = co_await qCoro(this, &CaptureScreenModel::backPromptAnswered);
        if (!self)
            co_return;
        if (shootBack) {
            auto shootingBack = capture->takeCoverPhotos(media, currentL10n().scanShootBack());
            const CoverPhotos back = co_await std::move(shootingBack);
            if (!self)
                co_return;
            // No back picture is not a failure: the flow goes on with the front alone. Of several
            // pictures only the first is added.
            if (!back.paths.isEmpty()) {
                auto addingBack = scan->addPhotos({back.paths.first()}, back.cropped);
                const bool backAdded = co_await std::move(addingBack);
                if (!backAdded || !self)
                    co_return;
            }
        }
    }
    auto showing = self->identifyAndShow();
    co_await std::move(showing);
}

QCoro::Task<void> CaptureScreenModel::filesFlow(QStringList paths)
{
    QPointer<CaptureScreenModel> self(this);
    const std::shared_ptr<ScanSession> scan = _session;
    // Chosen and dropped files are handed over as not cropped, unlike camera photos, which bring
    // their own flag.
    auto adding = scan->addPhotos(paths, false);
    const bool added = co_await std::move(adding);
    if (!added || !self)
        co_return;
    auto showing = self->identifyAndShow();
    co_await std::move(showing);
}

QCoro::Task<void> CaptureScreenModel::identifyAndShow()
{
    QPointer<CaptureScreenModel> self(this);
    const std::shared_ptr<ScanSession> scan = _session;
    auto identifying = scan->identify();
    const bool current = co_await std::move(identifying);
    // When identify() returns false, the flow stops without resultReady, so no result page is
    // opened for it.
    if (!current || !self)
        co_return;
    const ScanSessionState &state = scan->state();
    // A local match is enough to open the result page, even without an identification. With
    // neither, the user stays here and sees the session's error, if it has one.
    if (state.identification || !state.localMatches.isEmpty())
        emit self->resultReady();
}

} // namespace quorvale
