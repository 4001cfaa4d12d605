/*
 * Turns the upload controller's state and the application's settings into the texts, flags and
 * commands that a view binds to. bind() connects both sources and passes their changes on as the
 * one signal changed(), after which the getters compute their values anew; only the missing count
 * is stored, by count(). Without a controller the upload reads as idle and its commands do
 * nothing. Coroutines started here log their failures themselves, since callers such as start()
 * drop the task.
 */
#include "app/upload/upload_model.h"

#include "app/providers/providers.h"
#include "app/settings/app_settings_state.h"
#include "app/settings/settings_controller.h"
#include "app/startup/app_startup.h"
#include "app/upload/upload_controller.h"
#include "app/upload/upload_providers.h"
#include "core/failure_log.h"
#include "core/log_categories.h"
#include "services/contribution/contribution_service.h"
#include "l10n/l10n_lookup.h"

#include <QPointer>
#include <QtDebug>

namespace quorvale {
namespace {

// Runs started here report through the controller's state; the report itself is not needed.
QCoro::Task<void> settle(QCoro::Task<std::optional<UploadReport>> run)
{
    // The task was taken by value, so it lives in this frame until the run is over.
    try {
        co_await std::move(run);
    } catch (const std::exception &e) {
        logCaught(lcCatalogue, QStringLiteral("An upload"), e);
    }
}

} // namespace

UploadModel::UploadModel(QObject *parent) : AppBoundModel(parent) {}

UploadModel::~UploadModel() = default;

void UploadModel::bind()
{
    // Dropping the old connections first lets bind() run again without one change being signalled
    // twice.
    disconnect(_stateConnection);
    disconnect(_settingsConnection);
    Providers *running = providers();
    _controller = running ? running->read(uploadProvider) : nullptr;
    if (_controller)
        _stateConnection = connect(_controller.get(), &UploadController::stateChanged, this, &UploadModel::changed);
    if (SettingsController *settings = _app ? _app->settings() : nullptr)
        _settingsConnection = connect(settings, &SettingsController::stateChanged, this, &UploadModel::changed);
    // Sent even when nothing could be bound, so that views let go of the previous controller's
    // values.
    emit changed();
}

const AppSettingsState &UploadModel::settings() const
{
    // Static, so that the returned reference stays valid when there are no settings to refer to.
    static const AppSettingsState defaults;
    SettingsController *settings = _app ? _app->settings() : nullptr;
    return settings ? *settings->state() : defaults;
}

bool UploadModel::hasDiscogs() const
{
    return settings().hasDiscogs();
}

bool UploadModel::discogsCollection() const
{
    // While hasDiscogs() is false the switch reads as off even if the stored setting is on; the
    // setting itself is untouched.
    return hasDiscogs() && settings().uploadDiscogsCollection;
}

bool UploadModel::discogsWants() const
{
    return hasDiscogs() && settings().uploadDiscogsWants;
}

QString UploadModel::discogsCollectionSubtitle() const
{
    const AppLocalizations &l10n = currentL10n();
    return hasDiscogs() ? l10n.uploadDiscogsCollectionSubtitle()
                        : l10n.uploadDiscogsTokenRequired(l10n.settingsSectionMetadata());
}

QString UploadModel::musicBrainzSubtitle() const
{
    const AppLocalizations &l10n = currentL10n();
    const AppSettingsState &s = settings();
    // The tests narrow step by step: not logged in, logged in without a collection, then both
    // known. A missing user name shows as a question mark.
    if (!s.musicBrainzLoggedIn())
        return l10n.uploadMusicBrainzNotConnected();
    const QString user = s.musicBrainzUser.value_or(QStringLiteral("?"));
    if (!s.musicBrainzCollectionId)
        return l10n.uploadMusicBrainzNoCollection(user);
    return l10n.uploadMusicBrainzCollection(user, s.musicBrainzCollectionName.value_or(QString()));
}

QString UploadModel::missingText() const
{
    // An ellipsis stands for "not counted", which is kept apart from a count of 0 with its own
    // text.
    if (!_missing)
        return QStringLiteral("\u2026");
    return *_missing == 0 ? currentL10n().contributeAllListed() : currentL10n().uploadMissing(*_missing);
}

void UploadModel::setDiscogsCollection(bool on)
{
    // Only the switch that was moved carries a value; the other one is passed as empty.
    switched(on, std::nullopt);
}

void UploadModel::setDiscogsWants(bool on)
{
    switched(std::nullopt, on);
}

QCoro::Task<void> UploadModel::switched(std::optional<bool> collection, std::optional<bool> wants)
{
    QPointer<UploadModel> self(this);
    SettingsController *settings = _app ? _app->settings() : nullptr;
    if (!settings)
        co_return;
    try {
        auto storing = settings->setUpload(collection, wants);
        co_await std::move(storing);
    } catch (const std::exception &e) {
        logCaught(lcDatabase, QStringLiteral("Storing the upload setting"), e);
        // A setting that could not be stored starts no run.
        co_return;
    }
    // The change rebuilt the service; the controller asks the new one whether a run is available,
    // as the state it published may still be the one before the change.
    if (self && self->_controller) {
        // Uses start() and not autoUpload(), so a recent run does not hold this one back.
        auto run = settle(self->_controller->start());
        co_await std::move(run);
    }
}

void UploadModel::countMissing()
{
    count();
}

QCoro::Task<void> UploadModel::count()
{
    QPointer<UploadModel> self(this);
    Providers *running = providers();
    if (!running)
        co_return;
    const auto service = running->read(contributionServiceProvider);
    try {
        auto reading = service->candidates();
        const QList<ContributionCandidate> candidates = co_await std::move(reading);
        // The model may be gone after the wait, so members are reached through the guarded pointer
        // only.
        if (!self)
            co_return;
        self->_missing = candidates.size();
        emit self->changed();
    } catch (const std::exception &e) {
        // A failed count leaves the earlier figure, if there is one, in place.
        logCaught(lcDatabase, QStringLiteral("Counting the records without a catalogue entry"), e);
    }
}

const UploadState &UploadModel::state() const
{
    static const UploadState idle;
    // The reference is to the controller's live state, so read it at once and do not keep it
    // across a change.
    return _controller ? _controller->state() : idle;
}

bool UploadModel::running() const
{
    return state().running;
}

bool UploadModel::available() const
{
    return state().available;
}

bool UploadModel::failed() const
{
    return !state().running && state().lastError.has_value();
}

QString UploadModel::statusText() const
{
    return statusTextOf(state());
}

bool UploadModel::showsProgress() const
{
    // The first event that start() publishes has a total of 0 and so shows no bar. The test also
    // keeps fraction() from dividing by zero.
    return state().running && state().progress && state().progress->total >= 1;
}

double UploadModel::fraction() const
{
    // The cast forces a floating division: 3 of 12 gives 0.25, where whole numbers would give 0.
    return showsProgress() ? double(state().progress->done) / state().progress->total : 0.0;
}

QString UploadModel::statusTextOf(const UploadState &state)
{
    const AppLocalizations &l10n = currentL10n();
    // The order decides what is shown: a running upload first, then the error, then the last
    // summary, so a failed run covers the summary of an earlier success. Availability matters only
    // when there is none of these.
    if (state.running) {
        if (!state.progress)
            return l10n.uploadUpdating();
        if (state.progress->total < 1)
            return state.progress->label;
        return l10n.uploadProgress(state.progress->label, state.progress->done, state.progress->total);
    }
    if (state.lastError)
        return *state.lastError;
    if (state.lastSummary)
        return l10n.uploadLast(*state.lastSummary);
    return state.available ? l10n.uploadNotYet() : l10n.uploadOff();
}

void UploadModel::start()
{
    // Dropping the returned QCoro task does not stop it; the coroutine runs on to its end.
    if (_controller)
        settle(_controller->start());
}

void UploadModel::cancel()
{
    if (_controller)
        _controller->cancel();
}

void UploadModel::autoUpload()
{
    // Unforced, so within 600 s of the last run this does nothing.
    if (_controller)
        settle(_controller->autoUpload());
}

} // namespace quorvale
