/*
 * Connects the scan session to the result screen. Each state change or new filter text leads to
 * refresh(), which derives the content, updates the candidate rows, follows the duplicate's detail
 * and then signals. Most getters read the session or the stored content directly, so they must be
 * read after that signal. The onward steps run as detached coroutines that outlive the call, and
 * so check that the model and the session still exist after waiting.
 */
#include "features/scan/scan_result_model.h"

#include "app/platform/capture_service.h"
#include "app/providers/app_providers.h"
#include "app/providers/scan_providers.h"
#include "core/detached_task.h"
#include "core/failure_log.h"
#include "core/log_categories.h"
#include "domain/enumeration_labels.h"
#include "features/album/release_form_args.h"
#include "features/scan/scan_components.h"
#include "l10n/app_localizations.h"
#include "services/scan/scan_failure.h"

namespace quorvale {

ScanResultModel::ScanResultModel(QObject *parent) : AppBoundModel(parent) {}

void ScanResultModel::bind()
{
    std::shared_ptr<ScanSession> session;
    if (Providers *running = providers()) {
        try {
            // A failed read is logged and leaves no session, so the screen shows an empty state.
            session = running->read(scanSessionProvider);
        } catch (const std::exception &e) {
            logCaught(lcScan, QStringLiteral("Reaching the scan session"), e);
        }
    }
    // The shared pointer keeps the application's session alive; _session only observes it, since
    // setSession() may also receive one owned elsewhere.
    _held = session;
    setSession(session.get());
    emit changed();
}

void ScanResultModel::setSession(ScanSession *session)
{
    // Without this, a session shown earlier would go on triggering refreshes.
    disconnect(_sessionConnection);
    _session = session;
    if (session)
        _sessionConnection = connect(session, &ScanSession::stateChanged, this, &ScanResultModel::refresh);
    refresh();
}

const ScanSessionState *ScanResultModel::state() const
{
    return _session ? &_session->state() : nullptr;
}

void ScanResultModel::refresh()
{
    static const ScanSessionState empty;
    const ScanSessionState &now = state() ? *state() : empty;
    // The order matters: the rows and the duplicate are both taken from the new content, and the
    // signal comes last so that readers find all of it up to date.
    _content = scanResultContent(now, _filter);
    static const QList<IdentifiedCandidate> none;
    _rows.show(now.identification ? now.identification->candidates : none, _content.positions, now.ownership);
    followDuplicate();
    emit sessionChanged();
}

void ScanResultModel::setFilterText(const QString &text)
{
    if (text == _filter)
        return;
    _filter = text;
    emit filterTextChanged();
    refresh();
}

bool ScanResultModel::busy() const
{
    return state() && state()->busy;
}

QString ScanResultModel::step() const
{
    return state() ? state()->step.value_or(QString()) : QString();
}

bool ScanResultModel::searching() const
{
    return state() && state()->searching;
}

QString ScanResultModel::errorText() const
{
    return state() ? state()->error.value_or(QString()) : QString();
}

QVariant ScanResultModel::front() const
{
    return state() ? (state()->front ? QVariant(photoPreviewData(*state()->front)) : QVariant()) : QVariant();
}

QVariant ScanResultModel::back() const
{
    return state() ? (state()->back ? QVariant(photoPreviewData(*state()->back)) : QVariant()) : QVariant();
}

void ScanResultModel::followDuplicate()
{
    const QString id = _content.duplicateEditionId.value_or(QString());
    // An unchanged id keeps the running watch. If the id is set but the watch is not, because no
    // providers were there before, it is tried again.
    if (id == _duplicateId && (_detail.isSet() || id.isEmpty()))
        return;
    _duplicateId = id;
    disconnect(_detailConnection);
    _detail.reset();
    if (!id.isEmpty() && providers()) {
        // Connects to the stream the watch holds now, dropping the previous connection first so
        // that one update is not reported through two streams.
        const auto follow = [this] {
            disconnect(_detailConnection);
            if (const std::shared_ptr<EditionDetailStream> stream = _detail.value())
                _detailConnection = connect(stream.get(), &LiveStreamBase::updated, this, &ScanResultModel::duplicateChanged);
        };
        _detail.set(providers(), editionDetailProvider(id), this, [this, follow] {
            follow();
            emit duplicateChanged();
        });
        // Needed besides the callback, to connect to a stream that is already available.
        follow();
    }
    emit duplicateChanged();
}

QVariant ScanResultModel::duplicate() const
{
    // The outer value is missing until the stream delivers; the inner one is missing when the
    // edition does not exist.
    const std::shared_ptr<EditionDetailStream> stream = _detail.isSet() ? _detail.value() : nullptr;
    if (!stream || !stream->value() || !stream->value()->has_value())
        return {};
    const EditionDetail &d = **stream->value();
    const AppLocalizations &l10n = currentL10n();
    QVariantMap map{{QStringLiteral("editionId"), d.edition.id},
                    {QStringLiteral("title"), d.release.title},
                    {QStringLiteral("line"), d.release.artistDisplay + QStringLiteral(" – ") + d.release.title},
                    {QStringLiteral("copies"), l10n.scanCopyCount(d.copies.size()) + QStringLiteral(" · ")
                                                   + labelIn(d.format(), l10n)},
                    {QStringLiteral("coverHash"), d.frontImage() ? d.frontImage()->hash : QString()},
                    {QStringLiteral("place"), QString()},
                    {QStringLiteral("positionLabel"), QString()},
                    {QStringLiteral("shelfColor"), QVariant()}};
    // The first copy with a location supplies the place: if copy 1 has none and copies 2 and 3
    // have one, copy 2 is shown. Without any, the place texts stay empty.
    for (const CopyWithLocation &entry : d.copies) {
        if (!entry.location)
            continue;
        map.insert(QStringLiteral("place"), entry.location->place(l10n));
        map.insert(QStringLiteral("positionLabel"), entry.location->positionLabel(l10n).value_or(QString()));
        map.insert(QStringLiteral("shelfColor"), entry.location->shelfColor);
        break;
    }
    return map;
}

void ScanResultModel::select(int position)
{
    const ScanSessionState *now = state();
    // The position counts in the full ranked list, not in the filtered rows: a filter leaving
    // positions 1 and 4 gives the second row position 4. The list may have shrunk since the tile
    // was drawn, hence the range check.
    if (!now || !now->identification || position < 0 || position >= now->identification->candidates.size())
        return;
    runDetached(runSelect(now->identification->candidates.at(position)), "the candidate's selection");
}

// Takes the hit by value, because the session's candidates may be replaced while the coroutine
// waits.
QCoro::Task<void> ScanResultModel::runSelect(IdentifiedCandidate hit)
{
    // Both pointers turn null if their object is destroyed during the wait.
    QPointer<ScanResultModel> self(this);
    QPointer<ScanSession> session = _session;
    if (!session)
        co_return;
    try {
        auto selecting = session->selectCandidate(hit);
        co_await std::move(selecting);
    } catch (...) {
        const QString text = scanFailureText(std::current_exception());
        if (self)
            emit self->message(text, true);
        co_return;
    }
    // A later selection, a cancel or a new search leaves no release for this one, or another one.
    if (!self || !session || !session->state().release || !session->state().selected
        || session->state().selected->candidate.key() != hit.candidate.key())
        co_return;
    emit self->adopt(session->state().storeMode ? QStringLiteral("/store/adopt") : QStringLiteral("/scan/adopt"));
}

void ScanResultModel::cancel()
{
    if (_session)
        _session->cancel();
}

void ScanResultModel::addBackCover()
{
    // Failures are caught inside the coroutine and reported through message.
    runDetached(runAddBack(), "the back cover");
}

QCoro::Task<void> ScanResultModel::runAddBack()
{
    QPointer<ScanResultModel> self(this);
    QPointer<ScanSession> session = _session;
    Providers *running = providers();
    if (!session || !running)
        co_return;
    try {
        const std::shared_ptr<CaptureService> capture = running->read(captureServiceProvider);
        auto picking = capture->pickFromLibrary();
        const QStringList paths = co_await std::move(picking);
        // Picking nothing ends the step quietly. The session is checked again because it may have
        // gone while the picker was open.
        if (paths.isEmpty() || !session)
            co_return;
        auto adding = session->addPhotos({paths.first()}, false);
        const bool added = co_await std::move(adding);
        // Identification runs again only when the photo was really added.
        if (!added || !session)
            co_return;
        auto identifying = session->identify();
        co_await std::move(identifying);
    } catch (...) {
        const QString text = scanFailureText(std::current_exception());
        if (self)
            emit self->message(text, true);
    }
}

QVariant ScanResultModel::manualArgs() const
{
    if (!_session)
        return {};
    return QVariant::fromValue(ReleaseFormArgs{_session->manualPrefill(), _session->state().photos(), std::nullopt});
}

} // namespace quorvale
