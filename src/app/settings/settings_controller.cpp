/*
 * Keeps the current settings as one read-only snapshot and swaps in a new one whenever something
 * changes. A setter hands change() a function that copies the current state, alters the copy and
 * names the keys to store; save() writes those keys, and publish() puts the copy in place and
 * signals. Loading and rows changed by synchronisation pass through the same _queue, so no two of
 * them work on the state at once. Such rows are ignored until load() has succeeded.
 */
#include "app/settings/settings_controller.h"

#include "app/secrets/secret_store.h"
#include "app/settings/region_currency.h"
#include "app/settings/setting_keys.h"
#include "app/settings/synced_preferences.h"
#include "core/failure_log.h"
#include "core/log_categories.h"
#include "data/db/app_database.h"

#include <QPointer>
#include <QtDebug>

namespace quorvale {
namespace {

QCoro::Task<void> done()
{
    co_return;
}

const QString contactKey = QStringLiteral("metadata.contact");
const QString collectionKey = QStringLiteral("upload.musicBrainzCollection");
const QString collectionNameKey = QStringLiteral("upload.musicBrainzCollectionName");
const QString musicBrainzUserKey = QStringLiteral("upload.musicBrainzUser");
const QString refreshTokenKey = QStringLiteral("musicbrainz.refreshToken");

std::optional<QString> supportedOrNone(const std::optional<QString> &code, const QStringList &supported)
{
    return code && supported.contains(*code) ? code : std::nullopt;
}

// Lets applyRemoteChanges() stay silent when the rows bring nothing new. It has to cover each
// field applyReceived() can set: one left out here would be lost whenever it is the only one that
// changed.
bool sameSyncedFields(const AppSettingsState &a, const AppSettingsState &b)
{
    return a.contact == b.contact && a.discogsUsername == b.discogsUsername && a.downloadCovers == b.downloadCovers
        && a.useMusicBrainz == b.useMusicBrainz && a.uploadDiscogsCollection == b.uploadDiscogsCollection
        && a.uploadDiscogsWants == b.uploadDiscogsWants && a.musicBrainzUser == b.musicBrainzUser
        && a.musicBrainzCollectionId == b.musicBrainzCollectionId
        && a.musicBrainzCollectionName == b.musicBrainzCollectionName
        && streaming_service::sameSet(a.streamingServices, b.streamingServices);
}

// A received synchronised row applied to the state; a deleted row arrives as none.
void applyReceived(AppSettingsState &s, const QString &key, const std::optional<QString> &value,
                   const QHash<QString, std::optional<QString>> &all)
{
    const bool filled = value && !value->isEmpty();
    // A deleted row means off for the two upload switches but on for downloadCovers and
    // useMusicBrainz further down, where a missing value counts as "1".
    if (key == QLatin1String("upload.discogsCollection"))
        s.uploadDiscogsCollection = value == QStringLiteral("1");
    else if (key == QLatin1String("upload.discogsWants"))
        s.uploadDiscogsWants = value == QStringLiteral("1");
    else if (key == musicBrainzUserKey)
        s.musicBrainzUser = filled ? value : std::nullopt;
    else if (key == collectionKey && !filled) {
        s.musicBrainzCollectionId.reset();
        s.musicBrainzCollectionName.reset();
    } else if (key == collectionKey)
        s.musicBrainzCollectionId = value;
    else if (key == collectionNameKey) {
        // Rows come in hash order, so the name may precede its collection and has to look that up
        // itself. With the collection row deleted and the name row still holding "Vinyl",
        // contains() is true and the looked-up value is none, so the name is skipped; with no
        // collection row at all it is taken.
        const auto collection = all.value(collectionKey);
        if (filled && !(all.contains(collectionKey) && !(collection && !collection->isEmpty())))
            s.musicBrainzCollectionName = value;
    } else if (key == contactKey)
        s.contact = value.value_or(QString());
    else if (key == QLatin1String("metadata.discogsUser")) {
        // Unlike the contact, which a deleted row empties, the username survives a deleted row.
        if (value)
            s.discogsUsername = value;
    } else if (key == QLatin1String("metadata.downloadCovers"))
        s.downloadCovers = !value || *value == QLatin1String("1");
    else if (key == QLatin1String("metadata.musicbrainz"))
        s.useMusicBrainz = !value || *value == QLatin1String("1");
    else if (key == QLatin1String("listen.streamingServices"))
        s.streamingServices = streaming_service::parse(value);
}

} // namespace

SettingsController::SettingsController(std::shared_ptr<AppDatabase> database, std::shared_ptr<SyncedPreferences> synced,
                                       std::shared_ptr<SecretStore> secrets, QString environmentDeviceName,
                                       QObject *parent)
    : QObject(parent), _database(std::move(database)), _synced(std::move(synced)), _secrets(std::move(secrets)),
      _environmentDeviceName(std::move(environmentDeviceName)), _state(std::make_shared<AppSettingsState>())
{
}

SettingsController::~SettingsController()
{
    // Cut here because ~QObject would do it only after _queue and the other members are gone. If
    // following never began, the handle is empty and this does nothing.
    QObject::disconnect(_watch);
}

QCoro::Task<void> SettingsController::load()
{
    SerialQueue::Step step = [this]() { return readAll(); };
    auto queued = _queue.run(std::move(step));
    co_await std::move(queued);
}

// The stores are held by local copies and `this` is touched only after checking it still
// exists: the controller may go away while its steps wait for the database.
QCoro::Task<void> SettingsController::readAll()
{
    QPointer<SettingsController> self(this);
    const auto database = _database;
    const auto synced = _synced;
    const auto secrets = _secrets;
    AppSettingsState s;
    // The fallback name: applying an absent "device.name" below leaves it, a stored one replaces
    // it.
    s.deviceName = _environmentDeviceName;
    const QStringList syncedKeys = setting_keys::synced();
    // A deleted row comes back as "" and a missing one has no entry. Only a missing row may be
    // filled from the old local value; otherwise a deleted preference would come back at the next
    // start.
    const QHash<QString, QString> stored = co_await synced->readStored(syncedKeys);
    QHash<QString, std::optional<QString>> remembered;
    for (const QString &key : syncedKeys) {
        const std::optional<QString> value = stored.contains(key) ? std::optional(stored.value(key)) : std::nullopt;
        const std::optional<QString> local = co_await database->getSetting(key);
        // Once these keys were local: the first start after that copies them over, once.
        if (!value && local)
            co_await synced->write(key, local);
        std::optional<QString> chosen = value ? value : local;
        // An empty text is a real value for the contact only; for the other keys it becomes none,
        // which leaves the default. A deleted row with "x" still in the local table thus gives
        // none here, not "x".
        if (value && value->isEmpty())
            chosen = key == contactKey ? std::optional<QString>(QString()) : std::nullopt;
        remembered.insert(key, chosen);
    }
    if (!self)
        co_return;
    // Starts after the copied rows are written, so those writes do not come back as received
    // changes, and before the remaining reads, so a change made during them is queued behind this
    // load instead of missed.
    followRemoteChanges();
    for (const SettingKey &key : setting_keys::all()) {
        if (key.store == SettingStore::local)
            setting_keys::apply(s, key.key, co_await database->getSetting(key.key));
        else if (key.store == SettingStore::synced)
            setting_keys::apply(s, key.key, remembered.value(key.key));
    }
    for (const QString &key : setting_keys::secretsInReadOrder())
        setting_keys::apply(s, key, co_await secrets->read(key));
    if (!self)
        co_return;
    // Set before publish() because stateChanged also announces the loaded property. If a read
    // above throws, this is not reached and the default state stays.
    _loaded = true;
    publish(std::move(s));
}

void SettingsController::followRemoteChanges()
{
    _watch = _database->watch(QSet<QString>{SyncedPreferences::table}, this, [this]() {
        report(_queue.run([this]() { return applyRemoteChanges(); }));
    });
}

QCoro::Task<void> SettingsController::applyRemoteChanges()
{
    // After a failed load the state still holds defaults; laying received rows over them would
    // publish settings that were never read.
    if (!_loaded)
        co_return;
    QPointer<SettingsController> self(this);
    const auto synced = _synced;
    const auto received = co_await synced->readCurrent(setting_keys::synced());
    if (!self)
        co_return;
    // Only queued steps publish, so *_state cannot change under this one. Keys without a row keep
    // their current value.
    AppSettingsState next = *_state;
    for (auto it = received.begin(); it != received.end(); ++it)
        applyReceived(next, it.key(), it.value(), received);
    if (!sameSyncedFields(next, *_state))
        publish(std::move(next));
}

void SettingsController::publish(AppSettingsState next)
{
    // A new object replaces the old one, so whoever holds an earlier state() keeps an unchanged
    // snapshot. The swap comes before the signal so that slots read the new values.
    _state = std::make_shared<const AppSettingsState>(std::move(next));
    emit stateChanged();
}

QCoro::Task<void> SettingsController::change(Step step)
{
    // The step sees *_state when its turn comes, not when the setter was called. An absent result
    // ends without a write or a signal. save() takes the Change by value, so its coroutine owns
    // the data after this lambda has returned.
    SerialQueue::Step work = [this, step]() -> QCoro::Task<void> {
        const std::optional<Change> change = step(*_state);
        return change ? save(*change) : done();
    };
    auto queued = _queue.run(std::move(work));
    co_await std::move(queued);
}

QCoro::Task<void> SettingsController::save(Change change)
{
    QPointer<SettingsController> self(this);
    const auto database = _database;
    const auto synced = _synced;
    const auto secrets = _secrets;
    // Local and synchronised keys go in pass 0, secrets in pass 1. For a secret, pass 0 tests true
    // != false and skips it; pass 1 tests true != true and writes it.
    for (int pass = 0; pass < 2; ++pass) {
        for (const QString &name : change.keys) {
            const SettingKey &key = setting_keys::byName(name);
            if ((key.store == SettingStore::secret) != (pass == 1))
                continue;
            const std::optional<QString> value = key.encode(change.next);
            if (key.store == SettingStore::secret)
                co_await secrets->write(name, value);
            else if (key.store == SettingStore::synced)
                co_await synced->write(name, value);
            else
                co_await database->setSetting(name, value);
        }
    }
    // The writes finish even when the controller has gone; only the publishing is dropped.
    if (self)
        publish(change.next);
}

void SettingsController::report(QCoro::Task<void> task)
{
    // The lambda captures nothing because it is a temporary that dies with this statement, while
    // its parameters live in the coroutine frame until the task ends. A failure is logged even
    // after the controller is gone; only the signal is left out.
    [](QPointer<SettingsController> self, QCoro::Task<void> running) -> QCoro::Task<void> {
        try {
            co_await std::move(running);
        } catch (const std::exception &e) {
            logCaught(lcDatabase, QStringLiteral("A settings change"), e);
            if (self)
                emit self->saveFailed(QString::fromUtf8(e.what()));
        }
    }(this, std::move(task));
}

QCoro::Task<void> SettingsController::setThemeMode(ThemeMode mode)
{
    return change([mode](const AppSettingsState &s) {
        // The pattern of the setters: copy the state, alter the copy, list the keys. A field
        // altered without its key would be published but never stored.
        Change c{s, {QStringLiteral("ui.theme")}};
        c.next.themeMode = mode;
        return std::optional(c);
    });
}

QCoro::Task<void> SettingsController::setLanguage(std::optional<QString> code)
{
    return change([code](const AppSettingsState &s) {
        Change c{s, {QStringLiteral("ui.language")}};
        c.next.language = supportedOrNone(code, supportedSettingLanguages());
        return std::optional(c);
    });
}

QCoro::Task<void> SettingsController::setCurrency(std::optional<QString> code)
{
    return change([code](const AppSettingsState &s) {
        Change c{s, {QStringLiteral("ui.currency")}};
        c.next.currency = supportedOrNone(code, supportedCurrencies());
        return std::optional(c);
    });
}

QCoro::Task<void> SettingsController::setDeviceName(QString name)
{
    return change([name](const AppSettingsState &s) {
        Change c{s, {QStringLiteral("device.name")}};
        c.next.deviceName = name.trimmed();
        return std::optional(c);
    });
}

QCoro::Task<void> SettingsController::setPreferredMedia(QString media)
{
    return change([media](const AppSettingsState &s) {
        Change c{s, {QStringLiteral("scan.preferredMedia")}};
        c.next.preferredMedia = media;
        return std::optional(c);
    });
}

QCoro::Task<void> SettingsController::setSync(SyncSettings sync)
{
    return change([sync](const AppSettingsState &s) {
        // All seven keys are written on each call, so a caller that wants to flip only autoSync
        // must fill in the other six from the current state, or their defaults overwrite them.
        Change c{s,
                 {"sync.mode", "sync.webdavUrl", "sync.webdavUser", "sync.folderPath", "sync.folderBookmark",
                  "sync.auto", "sync.webdavPassword"}};
        c.next.autoSync = sync.autoSync;
        c.next.folderBookmark = sync.folderBookmark;
        c.next.folderPath = sync.folderPath.trimmed();
        c.next.syncMode = sync.mode;
        // The password is not trimmed like the address, user and folder path, since a space can be
        // part of it.
        c.next.webdavPassword = sync.webdavPassword;
        c.next.webdavUrl = sync.webdavUrl.trimmed();
        c.next.webdavUser = sync.webdavUser.trimmed();
        return std::optional(c);
    });
}

QCoro::Task<void> SettingsController::setMetadata(MetadataChange m)
{
    return change([m](const AppSettingsState &s) {
        // Keys are added only for the fields given. With none given nothing is written, yet the
        // copy is still published and stateChanged sent.
        Change c{s, {}};
        if (m.contact) {
            c.next.contact = *m.contact;
            c.keys << contactKey;
        }
        if (m.discogsUsername) {
            c.next.discogsUsername = m.discogsUsername;
            c.keys << QStringLiteral("metadata.discogsUser");
        }
        if (m.downloadCovers) {
            c.next.downloadCovers = *m.downloadCovers;
            c.keys << QStringLiteral("metadata.downloadCovers");
        }
        if (m.useMusicBrainz) {
            c.next.useMusicBrainz = *m.useMusicBrainz;
            c.keys << QStringLiteral("metadata.musicbrainz");
        }
        // An absent token means leave it alone, so removal needs its own flag; the flag wins if a
        // token is given too.
        if (m.clearDiscogsToken || m.discogsToken) {
            c.next.discogsToken = m.clearDiscogsToken ? std::nullopt : m.discogsToken;
            c.keys << QStringLiteral("discogs.token");
        }
        return std::optional(c);
    });
}

QCoro::Task<void> SettingsController::setUpload(std::optional<bool> discogsCollection, std::optional<bool> discogsWants)
{
    return change([discogsCollection, discogsWants](const AppSettingsState &s) {
        Change c{s, {}};
        if (discogsCollection) {
            c.next.uploadDiscogsCollection = *discogsCollection;
            c.keys << QStringLiteral("upload.discogsCollection");
        }
        if (discogsWants) {
            c.next.uploadDiscogsWants = *discogsWants;
            c.keys << QStringLiteral("upload.discogsWants");
        }
        return std::optional(c);
    });
}

QCoro::Task<void> SettingsController::setMusicBrainzApp(QString clientId, QString clientSecret)
{
    return change([clientId, clientSecret](const AppSettingsState &s) {
        Change c{s, {QStringLiteral("musicbrainz.clientId"), QStringLiteral("musicbrainz.clientSecret")}};
        c.next.musicBrainzClientId = clientId.trimmed();
        c.next.musicBrainzClientSecret = clientSecret.trimmed();
        return std::optional(c);
    });
}

// Only builds the change; save() carries it out. User and collection belong to the login and go
// with the token, while the client id and secret stay.
std::optional<SettingsController::Change> SettingsController::signOut(const AppSettingsState &s)
{
    Change c{s, {musicBrainzUserKey, collectionKey, collectionNameKey, refreshTokenKey}};
    c.next.musicBrainzRefreshToken.reset();
    c.next.musicBrainzUser.reset();
    c.next.musicBrainzCollectionId.reset();
    c.next.musicBrainzCollectionName.reset();
    return c;
}

QCoro::Task<void> SettingsController::setMusicBrainzLogin(std::optional<QString> refreshToken, std::optional<QString> user)
{
    return change([refreshToken, user](const AppSettingsState &s) -> std::optional<Change> {
        if (!refreshToken)
            return signOut(s);
        Change c{s, {musicBrainzUserKey, refreshTokenKey}};
        c.next.musicBrainzRefreshToken = refreshToken;
        // An absent user keeps the earlier name, which is then written again because its key is
        // listed.
        if (user)
            c.next.musicBrainzUser = user;
        return c;
    });
}

QCoro::Task<void> SettingsController::setMusicBrainzRefreshToken(std::optional<QString> token)
{
    return change([token](const AppSettingsState &s) -> std::optional<Change> {
        // Checked first, so a repeated token, or none when there is none, causes no write and no
        // signal.
        if (token == s.musicBrainzRefreshToken)
            return std::nullopt;
        if (!token)
            return signOut(s);
        Change c{s, {refreshTokenKey}};
        c.next.musicBrainzRefreshToken = token;
        return c;
    });
}

QCoro::Task<void> SettingsController::setMusicBrainzCollection(std::optional<QString> id, QString name)
{
    return change([id, name](const AppSettingsState &s) {
        Change c{s, {collectionKey, collectionNameKey}};
        c.next.musicBrainzCollectionId = id;
        // Without an id the given name is dropped, so the two are cleared together.
        c.next.musicBrainzCollectionName = id ? std::optional(name) : std::nullopt;
        return std::optional(c);
    });
}

QCoro::Task<void> SettingsController::setStreamingService(StreamingService service, bool on)
{
    return change([service, on](const AppSettingsState &s) {
        Change c{s, {QStringLiteral("listen.streamingServices")}};
        // Removing first keeps the service from being listed twice. Switching on one already there
        // moves it to the end: A in [A, B] gives [B, A].
        c.next.streamingServices.removeAll(service);
        if (on)
            c.next.streamingServices << service;
        return std::optional(c);
    });
}

QString SettingsController::themeModeName() const
{
    // Qualified because the member of the same name hides the free function.
    return quorvale::themeModeName(_state->themeMode);
}

void SettingsController::changeCurrency(const QString &code)
{
    // An empty text means no currency is chosen.
    report(setCurrency(code.isEmpty() ? std::nullopt : std::optional(code)));
}

} // namespace quorvale
