/*
 * Describes the settings as one table that ties a stored name to its store and to a pair of
 * functions, one decoding text into an AppSettingsState field and one encoding it back. Small
 * builders make entries for plain texts, optional texts, flags and choices by capturing a pointer
 * to the field. The table is built once by all(), and byName(), synced() and apply() all work from
 * it, so a new setting needs an entry there.
 */
#include "app/settings/setting_keys.h"

#include "app/settings/region_currency.h"
#include "app/secrets/secret_store.h"

#include <stdexcept>

namespace quorvale::setting_keys {
namespace {

using Text = QString AppSettingsState::*;
using Optional = std::optional<QString> AppSettingsState::*;
using Flag = bool AppSettingsState::*;

QString flagText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Trimming happens only on decoding; encoding returns the field as it stands. The result always
// holds a value, so an empty field is encoded as empty text and not as none.
SettingKey text(const char *key, SettingStore store, Text field, bool trimmed = false)
{
    return {QString::fromLatin1(key), store,
            [field, trimmed](AppSettingsState &s, const QString &v) { s.*field = trimmed ? v.trimmed() : v; },
            [field](const AppSettingsState &s) { return std::optional<QString>(s.*field); }};
}

// Any stored text sets the field, even an empty one, and an unset field is encoded as none.
SettingKey optional(const char *key, SettingStore store, Optional field)
{
    return {QString::fromLatin1(key), store, [field](AppSettingsState &s, const QString &v) { s.*field = v; },
            [field](const AppSettingsState &s) { return s.*field; }};
}

SettingKey flag(const char *key, SettingStore store, Flag field)
{
    return {QString::fromLatin1(key), store,
            [field](AppSettingsState &s, const QString &v) { s.*field = v == QLatin1String("1"); },
            [field](const AppSettingsState &s) { return std::optional<QString>(flagText(s.*field)); }};
}

// A code from a fixed list; anything else counts as none.
SettingKey choice(const char *key, Optional field, const QStringList &(*choices)())
{
    // Takes the function and not its list, so the choices are looked up when a value is decoded.
    return {QString::fromLatin1(key), SettingStore::local,
            [field, choices](AppSettingsState &s, const QString &v) {
                // An unknown code clears the field instead of keeping its former value: with "en"
                // set, decoding "xx" for ui.language leaves none.
                s.*field = choices().contains(v) ? std::optional<QString>(v) : std::nullopt;
            },
            [field](const AppSettingsState &s) { return s.*field; }};
}

// The names are the link to stored values, so renaming one cuts it off from what was saved under
// it. The secret names must equal the texts in secret_keys, because byName() compares them
// exactly.
QList<SettingKey> makeKeys()
{
    using enum SettingStore;
    return {
        {QStringLiteral("ui.theme"), local,
         [](AppSettingsState &s, const QString &v) { s.themeMode = parseThemeMode(v); },
         [](const AppSettingsState &s) { return std::optional<QString>(themeModeName(s.themeMode)); }},
        choice("ui.language", &AppSettingsState::language, supportedSettingLanguages),
        choice("ui.currency", &AppSettingsState::currency, supportedCurrencies),
        text("device.name", local, &AppSettingsState::deviceName, true),
        {QStringLiteral("sync.mode"), local,
         [](AppSettingsState &s, const QString &v) { s.syncMode = parseSyncMode(v); },
         [](const AppSettingsState &s) { return std::optional<QString>(syncModeName(s.syncMode)); }},
        text("sync.webdavUrl", local, &AppSettingsState::webdavUrl, true),
        text("sync.webdavUser", local, &AppSettingsState::webdavUser, true),
        text("sync.folderPath", local, &AppSettingsState::folderPath, true),
        optional("sync.folderBookmark", local, &AppSettingsState::folderBookmark),
        flag("sync.auto", local, &AppSettingsState::autoSync),
        text("scan.preferredMedia", local, &AppSettingsState::preferredMedia),
        text("metadata.contact", synced, &AppSettingsState::contact),
        optional("metadata.discogsUser", synced, &AppSettingsState::discogsUsername),
        flag("metadata.downloadCovers", synced, &AppSettingsState::downloadCovers),
        flag("metadata.musicbrainz", synced, &AppSettingsState::useMusicBrainz),
        flag("upload.discogsCollection", synced, &AppSettingsState::uploadDiscogsCollection),
        flag("upload.discogsWants", synced, &AppSettingsState::uploadDiscogsWants),
        optional("upload.musicBrainzUser", synced, &AppSettingsState::musicBrainzUser),
        optional("upload.musicBrainzCollection", synced, &AppSettingsState::musicBrainzCollectionId),
        optional("upload.musicBrainzCollectionName", synced, &AppSettingsState::musicBrainzCollectionName),
        {QStringLiteral("listen.streamingServices"), synced,
         [](AppSettingsState &s, const QString &v) { s.streamingServices = streaming_service::parse(v); },
         [](const AppSettingsState &s) { return std::optional<QString>(streaming_service::format(s.streamingServices)); }},
        optional("discogs.token", secret, &AppSettingsState::discogsToken),
        optional("musicbrainz.clientId", secret, &AppSettingsState::musicBrainzClientId),
        optional("musicbrainz.clientSecret", secret, &AppSettingsState::musicBrainzClientSecret),
        optional("musicbrainz.refreshToken", secret, &AppSettingsState::musicBrainzRefreshToken),
        optional("sync.webdavPassword", secret, &AppSettingsState::webdavPassword),
    };
}

} // namespace

const QList<SettingKey> &all()
{
    // Lives until the program ends, so the references that byName() returns stay valid.
    static const QList<SettingKey> keys = makeKeys();
    return keys;
}

const SettingKey &byName(const QString &key)
{
    for (const SettingKey &k : all())
        if (k.key == key)
            return k;
    // An unknown name is treated as a programming error and throws; there is no empty entry to
    // fall back on.
    throw std::invalid_argument(("Unknown setting " + key).toStdString());
}

QStringList synced()
{
    QStringList keys;
    // Keys come out in table order. The enumerator has to be qualified, since the bare name would
    // mean this function.
    for (const SettingKey &k : all())
        if (k.store == SettingStore::synced)
            keys << k.key;
    return keys;
}

QStringList secretsInReadOrder()
{
    // This order is set by hand and differs from the table, where the WebDAV password comes last.
    // A new secret must be added here as well as in makeKeys().
    return {secret_keys::discogsToken, secret_keys::webdavPassword, secret_keys::musicBrainzClientId,
            secret_keys::musicBrainzClientSecret, secret_keys::musicBrainzRefreshToken};
}

void apply(AppSettingsState &state, const QString &key, const std::optional<QString> &stored)
{
    // Without a stored value the field keeps what it has, which in a fresh state is the default:
    // autoSync stays true when nothing is stored and becomes false for a stored "0". The name is
    // looked up only when there is a value, so only then can an unknown one throw.
    if (stored)
        byName(key).decode(state, *stored);
}

} // namespace quorvale::setting_keys
