/*
 * Keeps the typed sync fields apart from the stored settings and shows three lists read from the
 * database. The fields are filled once from the settings and go back on a save or after a folder
 * pick, while a test uses them as typed, without storing them. The lists are read again on
 * binding, on a change of their table and on a change of language. Work that awaits checks a
 * QPointer before it touches the model again, because the screen may close in between.
 */
#include "features/sync/sync_screen_model.h"

#include "app/providers/app_providers.h"
#include "app/providers/providers.h"
#include "app/settings/app_settings_state.h"
#include "app/settings/settings_controller.h"
#include "app/sync/address_credentials.h"
#include "app/sync/sync_controller.h"
#include "data/db/app_database.h"
#include "features/sync/sync_texts.h"
#include "l10n/formats.h"
#include "l10n/l10n_lookup.h"
#include "l10n/l10n_notifier.h"
#include "services/sync/sync_transport.h"

namespace quorvale {
namespace {

// One picker for all models in the process, created on first use. While it is empty, pickAndSave
// asks the file service.
PlatformFileService::FolderPicker &folderPickerOverride()
{
    static PlatformFileService::FolderPicker picker;
    return picker;
}

// A null value comes out as an empty string, which loadDevices uses to notice a missing name.
QString text(const SqlRow &row, const char *column)
{
    return row.value(QString::fromLatin1(column)).toString();
}

} // namespace

SyncScreenModel::SyncScreenModel(QObject *parent)
    : AppBoundModel(parent), _conflicts(new SyncRowsModel(this)), _devices(new SyncRowsModel(this)),
      _changes(new SyncRowsModel(this))
{
    updateModeOptions();
    // The list entries contain translated text, so they have to be built again from the database
    // rather than merely redrawn.
    connect(L10nNotifier::instance(), &L10nNotifier::languageChanged, this, [this] {
        updateModeOptions();
        emit fieldsChanged();
        loadConflicts();
        loadDevices();
        loadChanges();
    });
}

SyncScreenModel::~SyncScreenModel()
{
    for (const auto &watch : std::as_const(_watches))
        disconnect(watch);
}

void SyncScreenModel::setFolderPicker(PlatformFileService::FolderPicker picker)
{
    folderPickerOverride() = std::move(picker);
}

void SyncScreenModel::bind()
{
    // Watches of an earlier binding go first. Left in place, they would add up with each bind, and
    // one table change would load the same list several times.
    for (const auto &watch : std::as_const(_watches))
        disconnect(watch);
    _watches.clear();
    if (_settings)
        disconnect(_settings.get(), nullptr, this, nullptr);
    Providers *current = providers();
    _settings = current ? current->read(settingsProvider) : nullptr;
    _db = current ? current->read(databaseProvider) : nullptr;
    if (_settings) {
        // The fields take the settings once, when they have loaded; later changes leave them alone.
        connect(_settings.get(), &SettingsController::stateChanged, this, &SyncScreenModel::fillFromSettings);
        // Settings that finished loading before the connection was made may send no further
        // signal, so they are tried at once.
        fillFromSettings();
        watchDatabase();
    }
    emit changed();
}

void SyncScreenModel::fillFromSettings()
{
    // The flag is set only after a successful fill, so calls made before the settings have loaded
    // do not use up the one chance. It also outlasts a new bind, which leaves typed text in place.
    if (_filled || !_settings || !_settings->isLoaded())
        return;
    _filled = true;
    const AppSettingsState &s = *_settings->state();
    _mode = syncModeName(s.syncMode);
    _url = s.webdavUrl;
    _user = s.webdavUser;
    _password = s.webdavPassword.value_or(QString());
    _folder = s.folderPath;
    _bookmark = s.folderBookmark;
    _auto = s.autoSync;
    emit fieldsChanged();
}

void SyncScreenModel::watchDatabase()
{
    if (!_db)
        return;
    _watches.append(_db->watch({QStringLiteral("sync_conflicts")}, this, [this] { loadConflicts(); }));
    _watches.append(_db->watch({QStringLiteral("sync_cursors")}, this, [this] { loadDevices(); }));
    _watches.append(_db->watch({QStringLiteral("change_log")}, this, [this] { loadChanges(); }));
    // The watches tell of later changes only; the first contents need these reads.
    loadConflicts();
    loadDevices();
    loadChanges();
}

void SyncScreenModel::setMode(const QString &mode)
{
    // Going through the enum and back leaves a name that syncModeName itself gives, so the
    // comparison and the later parsing of _mode work on one spelling.
    const QString name = syncModeName(parseSyncMode(mode));
    if (name == _mode)
        return;
    _mode = name;
    emit fieldsChanged();
}

void SyncScreenModel::updateModeOptions()
{
    QList<ChoiceRow> options;
    for (SyncMode mode : {SyncMode::off, SyncMode::webdav, SyncMode::folder})
        options.append({syncModeName(mode), syncModeLabel(mode)});
    _modeOptions.show(options);
}

void SyncScreenModel::setUrl(const QString &url)
{
    // A two-way bound text field writes its value back after the signal; this test ends that round
    // trip. The other setters guard in the same way.
    if (url == _url)
        return;
    _url = url;
    emit fieldsChanged();
}

void SyncScreenModel::setUser(const QString &user)
{
    if (user == _user)
        return;
    _user = user;
    emit fieldsChanged();
}

void SyncScreenModel::setPassword(const QString &password)
{
    if (password == _password)
        return;
    _password = password;
    emit fieldsChanged();
}

void SyncScreenModel::setFolder(const QString &folder)
{
    if (folder == _folder)
        return;
    _folder = folder;
    // The bookmark belongs to the folder it was picked with, so a different path drops it, and
    // folderHint returns to its general text.
    _bookmark.reset();
    emit fieldsChanged();
}

void SyncScreenModel::setAutoSync(bool on)
{
    if (on == _auto)
        return;
    _auto = on;
    emit fieldsChanged();
}

bool SyncScreenModel::httpWarning() const
{
    // Surrounding blanks and capitals do not hide a match. An https address does not match,
    // because its fifth letter stands where the prefix has the colon.
    return _url.trimmed().toLower().startsWith(QLatin1String("http://"));
}

QString SyncScreenModel::folderHint() const
{
    // A typed folder is as reachable as a chosen one here: only a picked one earns the word.
    const AppLocalizations &l10n = currentL10n();
    return _bookmark && !_bookmark->isEmpty() ? l10n.syncFolderAccessGranted() : l10n.syncFolderHelper();
}

AppSettingsState SyncScreenModel::typedSettings() const
{
    // The values are matched to the members of SyncSettings by position. Address and user are both
    // plain strings, so swapping them would still compile.
    const SyncSettings typed = withoutAddressCredentials(
        {_auto, _bookmark, _folder, parseSyncMode(_mode), _password, _url, _user});
    // Only the sync members are filled and the rest keep their defaults: the result serves to
    // create a transport, not to be stored.
    AppSettingsState s;
    s.syncMode = typed.mode;
    s.webdavUrl = typed.webdavUrl;
    s.webdavUser = typed.webdavUser;
    s.webdavPassword = typed.webdavPassword;
    s.folderPath = typed.folderPath;
    s.folderBookmark = typed.folderBookmark;
    s.autoSync = typed.autoSync;
    return s;
}

void SyncScreenModel::save()
{
    // A QCoro task starts at once and runs on after the returned object is dropped, so nothing has
    // to wait for it here.
    saveAndTell();
}

QCoro::Task<void> SyncScreenModel::saveAndTell()
{
    if (!_settings)
        co_return;
    QPointer<SyncScreenModel> self(this);
    // Its own share keeps the controller alive across the await, even if a new bind replaces
    // _settings meanwhile.
    std::shared_ptr<SettingsController> settings = _settings;
    const SyncSettings stored = withoutAddressCredentials(
        {_auto, _bookmark, _folder, parseSyncMode(_mode), _password, _url, _user});
    // The fields show what was stored: an address without its sign-in, the user it named.
    _url = stored.webdavUrl;
    _user = stored.webdavUser;
    _password = stored.webdavPassword.value_or(QString());
    // Sent before the write, so the fields show the adjusted values even when storing them fails.
    emit fieldsChanged();
    try {
        auto saving = settings->setSync(stored);
        co_await std::move(saving);
    } catch (const std::exception &e) {
        if (self)
            emit self->message(QString::fromUtf8(e.what()), true);
        co_return;
    }
    if (self)
        emit self->message(currentL10n().settingsSaved(), false);
}

void SyncScreenModel::test()
{
    runTest();
}

QCoro::Task<void> SyncScreenModel::runTest()
{
    // One test at a time: a second request during the await ends here without a message.
    if (_testing)
        co_return;
    QPointer<SyncScreenModel> self(this);
    _testing = true;
    emit testingChanged();
    const AppLocalizations &l10n = currentL10n();
    std::shared_ptr<QNetworkAccessManager> http;
    if (Providers *current = providers())
        http = current->read(httpClientProvider);
    QString outcome;
    bool failed = false;
    try {
        std::shared_ptr<SyncTransport> transport = createTransport(typedSettings(), http);
        // A missing transport is turned into an exception so that it takes the same way out as a
        // failed test.
        if (!transport)
            throw SyncTransportException(l10n.syncTargetMissing());
        auto testing = transport->test();
        co_await std::move(testing);
        outcome = l10n.syncTestSuccess();
    } catch (const SyncTransportException &e) {
        outcome = e.message();
        failed = true;
    } catch (const std::exception &e) {
        outcome = QString::fromUtf8(e.what());
        failed = true;
    }
    // Success and failure meet here, after the try block, so _testing is cleared in both cases
    // before the message goes out.
    if (!self)
        co_return;
    _testing = false;
    emit testingChanged();
    emit message(outcome, failed);
}

void SyncScreenModel::pickFolder()
{
    pickAndSave();
}

QCoro::Task<void> SyncScreenModel::pickAndSave()
{
    QPointer<SyncScreenModel> self(this);
    std::optional<PickedSyncFolder> picked;
    try {
        // An installed picker goes before the file service. With neither it nor a container,
        // `picked` stays empty and the method ends without a message.
        if (folderPickerOverride()) {
            auto picking = folderPickerOverride()();
            picked = co_await std::move(picking);
        } else if (Providers *current = providers()) {
            auto picking = current->read(fileServiceProvider)->pickSyncFolder();
            picked = co_await std::move(picking);
        }
    } catch (const std::exception &e) {
        if (self)
            emit self->message(currentL10n().syncPickFolderFailed(QString::fromUtf8(e.what())), true);
        co_return;
    }
    if (!self || !picked)
        co_return;
    // Set directly instead of through setFolder, which would drop the bookmark; path and bookmark
    // change together under one signal.
    _folder = picked->path;
    _bookmark = picked->bookmark;
    emit fieldsChanged();
    // This stores the whole form, so other fields typed but not yet saved go along with the
    // folder.
    auto saving = saveAndTell();
    co_await std::move(saving);
}

// Common way to the database for the three loaders. No value means there is no database or the
// model has gone, and the caller must stop; an empty list is a real result that clears the rows.
QCoro::Task<std::optional<SqlRows>> SyncScreenModel::readList(QString sql, QVariantList args)
{
    if (!_db)
        co_return std::nullopt;
    QPointer<SyncScreenModel> self(this);
    auto query = _db->select(sql, args);
    SqlRows rows = co_await std::move(query);
    if (!self)
        co_return std::nullopt;
    co_return rows;
}

QCoro::Task<void> SyncScreenModel::loadConflicts()
{
    // Settled conflicts are left out, and the order by id keeps entries in the same sequence from
    // one read to the next.
    auto reading = readList(QStringLiteral(
        "SELECT id, entity, field, winner_value, loser_value FROM sync_conflicts WHERE resolved = 0 ORDER BY id"));
    const std::optional<SqlRows> rows = co_await std::move(reading);
    if (!rows)
        co_return;
    const AppLocalizations &l10n = currentL10n();
    QList<QVariantMap> entries;
    for (const SqlRow &row : *rows) {
        const QString field = text(row, "field");
        entries.append({
            {QStringLiteral("id"), row.value(QStringLiteral("id")).toLongLong()},
            {QStringLiteral("title"), SyncTexts::entityLabel(l10n, text(row, "entity")) + QStringLiteral(" \u00b7 ") + field},
            {QStringLiteral("applied"), l10n.syncConflictApplied(SyncTexts::conflictValue(l10n, field, text(row, "winner_value")))},
            {QStringLiteral("other"), l10n.syncConflictOther(SyncTexts::conflictValue(l10n, field, text(row, "loser_value")))},
        });
    }
    // A read that yields the same entries causes no reset, since setRows compares them first.
    _conflicts->setRows(std::move(entries));
}

QCoro::Task<void> SyncScreenModel::loadDevices()
{
    auto reading = readList(QStringLiteral(
        "SELECT device, device_name, last_seen_at, last_seq FROM sync_cursors ORDER BY device"));
    const std::optional<SqlRows> rows = co_await std::move(reading);
    if (!rows)
        co_return;
    const AppLocalizations &l10n = currentL10n();
    QList<QVariantMap> entries;
    for (const SqlRow &row : *rows) {
        const QString name = text(row, "device_name");
        const QVariant seen = row.value(QStringLiteral("last_seen_at"));
        // A null time would convert to 0 and show as a moment in 1970, so it is tested first and
        // shown as a dash.
        const QString seenText = seen.isNull() ? QStringLiteral("\u2013")
                                               : relativeTime(QDateTime::fromMSecsSinceEpoch(seen.toLongLong(), Qt::UTC));
        entries.append({
            {QStringLiteral("id"), text(row, "device")},
            {QStringLiteral("title"), name.isEmpty() ? text(row, "device") : name},
            {QStringLiteral("subtitle"), l10n.syncDeviceLastSynced(seenText) + QStringLiteral(" \u00b7 ")
                                             + l10n.syncDeviceChangesReceived(row.value(QStringLiteral("last_seq")).toLongLong())},
        });
    }
    _devices->setRows(std::move(entries));
}

QCoro::Task<void> SyncScreenModel::loadChanges()
{
    auto reading = readList(QStringLiteral("SELECT seq, entity, fields, hlc FROM change_log ORDER BY seq DESC LIMIT ?"),
                            {shownChanges});
    const std::optional<SqlRows> rows = co_await std::move(reading);
    if (!rows)
        co_return;
    const AppLocalizations &l10n = currentL10n();
    QList<QVariantMap> entries;
    for (const SqlRow &row : *rows) {
        const qint64 seq = row.value(QStringLiteral("seq")).toLongLong();
        entries.append({
            {QStringLiteral("seq"), seq},
            {QStringLiteral("title"), SyncTexts::changeTitle(l10n, text(row, "entity"), text(row, "fields"))},
            {QStringLiteral("subtitle"), SyncTexts::changeSubtitle(seq, text(row, "hlc"))},
        });
    }
    // Rows come with the highest seq first, so the first one gives the total however many the
    // limit lets through: for 7, 6, 5 it is 7, not 3. An empty log gives 0.
    const qint64 total = rows->isEmpty() ? 0 : rows->first().value(QStringLiteral("seq")).toLongLong();
    _changes->setRows(std::move(entries));
    // The total has its own signal, sent only when the number differs from the last one.
    if (total != _changeTotal) {
        _changeTotal = total;
        emit changeTotalChanged();
    }
}

} // namespace quorvale
