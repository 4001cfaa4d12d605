/*
 * Checks the settings controller against its three kinds of storage: local rows, synchronised rows
 * and secrets. Each test works on a SettingsFixture, which holds the database, the stores and the
 * controller, and loads the settings before it looks at the state. Values are checked in the state
 * and often in the store too, and a further load shows whether they last. Besides the plain round
 * trip, the tests cover unusable stored values, setters that overlap, local values of synchronised
 * keys, changes received from another device and a secret store that refuses to write.
 */
#include "settings_fixture.h"

#include "app/settings/setting_keys.h"

#include <gtest/gtest.h>

using namespace quorvale;
using test::await;

namespace {

// One row per stored key: its default, a value the setter stores, the stored form, and how the
// state shows it after loading again.
struct KeyCase {
    QString key;
    // Turns the field into text, so that enums, flags, optionals and lists can all go through the
    // same comparison.
    std::function<QString(const AppSettingsState &)> show;
    QString defaultShown;
    std::function<QCoro::Task<void>(SettingsController &)> set;
    // The raw text in the store, which can differ from what is shown: a flag is stored as "0" or
    // "1" but shown as "no" or "yes".
    QString storedForm;
    QString shownAfter;
};

// Lets a table row fill a single field of a change within one expression, without a named
// variable.
MetadataChange metadata(const std::function<void(MetadataChange &)> &fill)
{
    MetadataChange change;
    fill(change);
    return change;
}

// The marker keeps an absent value apart from an empty text, which some settings have as their
// default.
QString opt(const std::optional<QString> &v)
{
    return v ? *v : QStringLiteral("<none>");
}
QString flag(bool v)
{
    return v ? QStringLiteral("yes") : QStringLiteral("no");
}

// The set values differ from the defaults, so a setter that did nothing could not pass. Several
// have blanks at their ends, such as "  Study  ", to show that these are cut off before the value
// is stored.
std::vector<KeyCase> keyCases()
{
    using S = const AppSettingsState &;
    using C = SettingsController &;
    // The values for setSync come in this order: automatic sync, folder bookmark, folder path,
    // mode, password, URL, user. A row fills the one it tests, with a mode that goes with it, and
    // leaves the others empty.
    return {
        {"ui.theme", [](S s) { return themeModeName(s.themeMode); }, "system", [](C c) { return c.setThemeMode(ThemeMode::Dark); }, "dark", "dark"},
        {"ui.language", [](S s) { return opt(s.language); }, "<none>", [](C c) { return c.setLanguage(QStringLiteral("ja")); }, "ja", "ja"},
        {"ui.currency", [](S s) { return opt(s.currency); }, "<none>", [](C c) { return c.setCurrency(QStringLiteral("CHF")); }, "CHF", "CHF"},
        {"device.name", [](S s) { return s.deviceName; }, "host", [](C c) { return c.setDeviceName(QStringLiteral("  Study  ")); }, "Study", "Study"},
        {"sync.mode", [](S s) { return syncModeName(s.syncMode); }, "off", [](C c) { return c.setSync({true, std::nullopt, {}, SyncMode::webdav, std::nullopt, {}, {}}); }, "webdav", "webdav"},
        {"sync.webdavUrl", [](S s) { return s.webdavUrl; }, "", [](C c) { return c.setSync({true, std::nullopt, {}, SyncMode::webdav, std::nullopt, QStringLiteral(" https://dav.example/q "), {}}); }, "https://dav.example/q", "https://dav.example/q"},
        {"sync.webdavUser", [](S s) { return s.webdavUser; }, "", [](C c) { return c.setSync({true, std::nullopt, {}, SyncMode::webdav, std::nullopt, {}, QStringLiteral(" ann ")}); }, "ann", "ann"},
        {"sync.folderPath", [](S s) { return s.folderPath; }, "", [](C c) { return c.setSync({true, std::nullopt, QStringLiteral(" /srv/q "), SyncMode::folder, std::nullopt, {}, {}}); }, "/srv/q", "/srv/q"},
        {"sync.folderBookmark", [](S s) { return opt(s.folderBookmark); }, "<none>", [](C c) { return c.setSync({true, QStringLiteral("bm"), {}, SyncMode::folder, std::nullopt, {}, {}}); }, "bm", "bm"},
        {"sync.auto", [](S s) { return flag(s.autoSync); }, "yes", [](C c) { return c.setSync({false, std::nullopt, {}, SyncMode::off, std::nullopt, {}, {}}); }, "0", "no"},
        {"scan.preferredMedia", [](S s) { return s.preferredMedia; }, "vinyl", [](C c) { return c.setPreferredMedia(QStringLiteral("cd")); }, "cd", "cd"},
        {"metadata.contact", [](S s) { return s.contact; }, "", [](C c) { return c.setMetadata(metadata([](MetadataChange &m) { m.contact = QStringLiteral("me@example.org"); })); }, "me@example.org", "me@example.org"},
        {"metadata.discogsUser", [](S s) { return opt(s.discogsUsername); }, "<none>", [](C c) { return c.setMetadata(metadata([](MetadataChange &m) { m.discogsUsername = QStringLiteral("digger"); })); }, "digger", "digger"},
        {"metadata.downloadCovers", [](S s) { return flag(s.downloadCovers); }, "yes", [](C c) { return c.setMetadata(metadata([](MetadataChange &m) { m.downloadCovers = false; })); }, "0", "no"},
        {"metadata.musicbrainz", [](S s) { return flag(s.useMusicBrainz); }, "yes", [](C c) { return c.setMetadata(metadata([](MetadataChange &m) { m.useMusicBrainz = false; })); }, "0", "no"},
        {"upload.discogsCollection", [](S s) { return flag(s.uploadDiscogsCollection); }, "no", [](C c) { return c.setUpload(true, std::nullopt); }, "1", "yes"},
        {"upload.discogsWants", [](S s) { return flag(s.uploadDiscogsWants); }, "no", [](C c) { return c.setUpload(std::nullopt, true); }, "1", "yes"},
        {"upload.musicBrainzUser", [](S s) { return opt(s.musicBrainzUser); }, "<none>", [](C c) { return c.setMusicBrainzLogin(QStringLiteral("rt"), QStringLiteral("mbuser")); }, "mbuser", "mbuser"},
        {"upload.musicBrainzCollection", [](S s) { return opt(s.musicBrainzCollectionId); }, "<none>", [](C c) { return c.setMusicBrainzCollection(QStringLiteral("c-1"), QStringLiteral("Vinyl")); }, "c-1", "c-1"},
        {"upload.musicBrainzCollectionName", [](S s) { return opt(s.musicBrainzCollectionName); }, "<none>", [](C c) { return c.setMusicBrainzCollection(QStringLiteral("c-1"), QStringLiteral("Vinyl")); }, "Vinyl", "Vinyl"},
        {"listen.streamingServices", [](S s) { return streaming_service::format(s.streamingServices); }, "", [](C c) -> QCoro::Task<void> {
             // YouTube Music is switched on first, yet the stored text is
             // "appleMusic,youtubeMusic": the list has its own order, independent of the calls.
             // The return type is spelled out because that of a coroutine cannot be deduced.
             co_await c.setStreamingService(StreamingService::youtubeMusic, true);
             co_await c.setStreamingService(StreamingService::appleMusic, true);
         }, "appleMusic,youtubeMusic", "appleMusic,youtubeMusic"},
        {"discogs.token", [](S s) { return opt(s.discogsToken); }, "<none>", [](C c) { return c.setMetadata(metadata([](MetadataChange &m) { m.discogsToken = QStringLiteral("tok"); })); }, "tok", "tok"},
        {"musicbrainz.clientId", [](S s) { return opt(s.musicBrainzClientId); }, "<none>", [](C c) { return c.setMusicBrainzApp(QStringLiteral(" id "), QStringLiteral("secret")); }, "id", "id"},
        {"musicbrainz.clientSecret", [](S s) { return opt(s.musicBrainzClientSecret); }, "<none>", [](C c) { return c.setMusicBrainzApp(QStringLiteral("id"), QStringLiteral(" secret ")); }, "secret", "secret"},
        {"musicbrainz.refreshToken", [](S s) { return opt(s.musicBrainzRefreshToken); }, "<none>", [](C c) { return c.setMusicBrainzRefreshToken(QStringLiteral("rt-2")); }, "rt-2", "rt-2"},
        {"sync.webdavPassword", [](S s) { return opt(s.webdavPassword); }, "<none>", [](C c) { return c.setSync({true, std::nullopt, {}, SyncMode::webdav, QStringLiteral("pw"), {}, {}}); }, "pw", "pw"},
    };
}

} // namespace

TEST(SettingsControllerTest, EveryKeyHasItsDefaultStoredFormAndRoundTrip)
{
    const auto cases = keyCases();
    // A key that is added without a row in the table changes only one of the two sizes, so the
    // test fails until the row exists.
    ASSERT_EQ(cases.size(), size_t(setting_keys::all().size()));
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // A new fixture for each key keeps the value set by one row from disturbing the default
        // expected by the next.
        test::SettingsFixture f;
        f.load();
        EXPECT_EQ(c.show(f.state()), c.defaultShown);
        await(c.set(*f.controller));
        EXPECT_EQ(c.show(f.state()), c.shownAfter);
        std::optional<QString> stored;
        // The definition of the key says where it belongs. The local table is checked as well for
        // synchronised and secret keys, which catches a value that was written to two places.
        switch (setting_keys::byName(c.key).store) {
        case SettingStore::local:
            stored = f.local(c.key);
            break;
        case SettingStore::synced:
            stored = f.syncedValue(c.key);
            EXPECT_FALSE(f.local(c.key)) << "a synchronised key is not written locally";
            break;
        case SettingStore::secret:
            // `stored` stays without a value when the entry is missing, so a secret that was never
            // written cannot pass as an empty text.
            if (f.secrets->items.contains(c.key))
                stored = f.secrets->items.value(c.key);
            EXPECT_FALSE(f.local(c.key)) << "a secret never reaches the database";
            break;
        }
        EXPECT_EQ(stored, c.storedForm);
        // Reads everything from the stores again; a setter that had changed only the state in
        // memory would be noticed here.
        f.load();
        EXPECT_EQ(c.show(f.state()), c.shownAfter) << "after loading again";
    }
}

TEST(SettingsControllerTest, UnsupportedOrUnknownStoredValuesFallBack)
{
    // A text placed in the local store without a setter, and what the state must make of it.
    struct Case {
        QString key, stored;
        std::function<QString(const AppSettingsState &)> show;
        QString expected;
    };
    // The mode must match exactly, case included: "WebDAV" is not "webdav" and gives off. The text
    // "yes" turns automatic sync off, although a missing row means on. An empty device name is
    // kept as it is and does not give way to the host name.
    const Case cases[] = {
        {"ui.theme", "blue", [](const AppSettingsState &s) { return themeModeName(s.themeMode); }, "system"},
        {"ui.language", "it", [](const AppSettingsState &s) { return opt(s.language); }, "<none>"},
        {"ui.currency", "XYZ", [](const AppSettingsState &s) { return opt(s.currency); }, "<none>"},
        {"sync.mode", "WebDAV", [](const AppSettingsState &s) { return syncModeName(s.syncMode); }, "off"},
        {"sync.auto", "yes", [](const AppSettingsState &s) { return flag(s.autoSync); }, "no"},
        {"device.name", "", [](const AppSettingsState &s) { return s.deviceName; }, ""},
    };
    for (const Case &c : cases) {
        test::SettingsFixture f;
        // Stored before the load, so the controller meets the value as one left by an earlier run.
        f.setLocal(c.key, c.stored);
        f.load();
        EXPECT_EQ(c.show(f.state()), c.expected) << c.key.toStdString();
    }
    test::SettingsFixture f;
    f.load();
    // The setters do not fail on an unsupported code either. They treat it as no choice: the state
    // stays empty and no row is written.
    await(f.controller->setLanguage(QStringLiteral("it")));
    await(f.controller->setCurrency(QStringLiteral("XYZ")));
    EXPECT_FALSE(f.state().language);
    EXPECT_FALSE(f.state().currency);
    EXPECT_FALSE(f.local("ui.language"));
    EXPECT_FALSE(f.local("ui.currency"));
}

TEST(SettingsControllerTest, TwoChangesBackToBackBothPersist)
{
    test::SettingsFixture f;
    f.load();
    // Not awaited in between: the second starts while the first still writes.
    auto first = f.controller->setThemeMode(ThemeMode::Dark);
    auto second = f.controller->setMetadata(metadata([](MetadataChange &m) { m.contact = QStringLiteral("me@example.org"); }));
    // Both services belong to one stored list, so the fourth call has to build on the result of
    // the third. If both began from the same old list, one service would be lost.
    auto third = f.controller->setStreamingService(StreamingService::spotify, true);
    auto fourth = f.controller->setStreamingService(StreamingService::appleMusic, true);
    // A QCoro task can be moved but not copied. All four are awaited before the state is compared,
    // since the last ones may still be writing.
    await(std::move(first));
    await(std::move(second));
    await(std::move(third));
    await(std::move(fourth));
    EXPECT_EQ(f.state().themeMode, ThemeMode::Dark);
    EXPECT_EQ(f.state().contact, "me@example.org");
    EXPECT_EQ(streaming_service::format(f.state().streamingServices), "appleMusic,spotify");
    // The state in memory could be right even if one write had undone another in the store;
    // loading again tells.
    f.load();
    EXPECT_EQ(f.state().themeMode, ThemeMode::Dark);
    EXPECT_EQ(f.state().contact, "me@example.org");
    EXPECT_EQ(streaming_service::format(f.state().streamingServices), "appleMusic,spotify");
}

TEST(SettingsControllerTest, LocalValuesOfSynchronisedKeysAreCopiedOnce)
{
    test::SettingsFixture f;
    // These keys belong to the synchronised store but have a value only in the local one, which is
    // the case that load has to copy.
    f.setLocal("metadata.contact", "old@example.org");
    f.setLocal("upload.discogsWants", "1");
    f.load();
    EXPECT_EQ(f.state().contact, "old@example.org");
    EXPECT_TRUE(f.state().uploadDiscogsWants);
    // No setter has run, so this value can only have been copied by load.
    EXPECT_EQ(f.syncedValue("metadata.contact"), "old@example.org");
    EXPECT_EQ(f.local("metadata.contact"), "old@example.org") << "the local row stays";

    // Once the synchronised row exists the local one is never read again.
    f.setLocal("metadata.contact", "ignored@example.org");
    // The local row of this key still says "1". After the removal, the next load must not copy it
    // a second time, so the flag ends up as off.
    await(f.synced->write("upload.discogsWants", std::nullopt));
    f.load();
    EXPECT_EQ(f.state().contact, "old@example.org");
    EXPECT_FALSE(f.state().uploadDiscogsWants);
}

TEST(SettingsControllerTest, DeletedSynchronisedRowsReadAsTheirEmptyForms)
{
    test::SettingsFixture f;
    // The removals come before the first load, so the controller has no earlier value to fall back
    // on. Texts then read as empty or absent and flags take their defaults: uploading off, cover
    // download and MusicBrainz on.
    for (const char *key : {"metadata.contact", "metadata.discogsUser", "upload.discogsCollection",
                               "metadata.downloadCovers", "metadata.musicbrainz"})
        await(f.synced->write(key, std::nullopt));
    f.load();
    EXPECT_EQ(f.state().contact, "");
    EXPECT_FALSE(f.state().discogsUsername);
    EXPECT_FALSE(f.state().uploadDiscogsCollection);
    EXPECT_TRUE(f.state().downloadCovers);
    EXPECT_TRUE(f.state().useMusicBrainz);
}

TEST(SettingsControllerTest, ReceivedSynchronisedChangesReachTheState)
{
    test::SettingsFixture f;
    f.load();
    await(f.controller->setMusicBrainzCollection(QStringLiteral("c-1"), QStringLiteral("Vinyl")));
    // Counts the published states, which later tells a real change from a repeated value.
    int published = 0;
    QObject::connect(f.controller.get(), &SettingsController::stateChanged, [&] { ++published; });

    // Another device's change arrives as a plain table write.
    await(f.db->execute("UPDATE synced_prefs SET value = '' WHERE id = 'upload.musicBrainzCollection'", {},
                        {SyncedPreferences::table}));
    // The list is read leniently: from "spotify, appleMusic,,foo" the blank, the empty item and
    // the unknown name are dropped, which leaves two services.
    await(f.synced->write("listen.streamingServices", QStringLiteral("spotify, appleMusic,,foo")));
    await(f.synced->write("metadata.contact", QStringLiteral("remote@example.org")));
    // The contact was written last, so the test takes its arrival as the sign that the earlier
    // changes have been read too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.state().contact == "remote@example.org"; }, 5000));
    EXPECT_FALSE(f.state().musicBrainzCollectionId);
    // Only the id was emptied in the table, yet the name must go with it: a collection name
    // without its id is not shown.
    EXPECT_FALSE(f.state().musicBrainzCollectionName);
    EXPECT_TRUE(streaming_service::sameSet(f.state().streamingServices,
                                           {StreamingService::spotify, StreamingService::appleMusic}));
    EXPECT_GT(published, 0);
    // Lets pending notifications run out, so that a late one is not counted after the reset below.
    f.settle();

    // Repeating the same values publishes nothing.
    published = 0;
    await(f.synced->write("metadata.contact", QStringLiteral("remote@example.org")));
    // Without this wait the count would be read before a publication still under way could arrive,
    // and the check would prove nothing.
    f.settle();
    EXPECT_EQ(published, 0);
}

TEST(SettingsControllerTest, MusicBrainzSignOutAndUnchangedToken)
{
    test::SettingsFixture f;
    f.load();
    await(f.controller->setMusicBrainzLogin(QStringLiteral("rt"), QStringLiteral("mbuser")));
    await(f.controller->setMusicBrainzCollection(QStringLiteral("c-1"), QStringLiteral("Vinyl")));
    // Taken after the sign-in, whose own writes would otherwise be counted, so that the comparison
    // covers only the repeated token.
    const int writes = f.secrets->writes;
    await(f.controller->setMusicBrainzRefreshToken(QStringLiteral("rt")));
    EXPECT_EQ(f.secrets->writes, writes) << "the same token writes nothing";

    // Removing the token is the sign-out. User and collection belong to the account and have to be
    // cleared by the same call.
    await(f.controller->setMusicBrainzRefreshToken(std::nullopt));
    EXPECT_FALSE(f.state().musicBrainzRefreshToken);
    EXPECT_FALSE(f.state().musicBrainzUser);
    EXPECT_FALSE(f.state().musicBrainzCollectionId);
    // The synchronised rows stay in place with an empty text, whereas the secret loses its entry
    // altogether.
    EXPECT_EQ(f.syncedValue("upload.musicBrainzUser"), "");
    EXPECT_EQ(f.syncedValue("upload.musicBrainzCollection"), "");
    EXPECT_FALSE(f.secrets->items.contains("musicbrainz.refreshToken"));
}

TEST(SettingsControllerTest, SecretThatCannotBeStoredFailsTheSetterAndKeepsTheState)
{
    test::SettingsFixture f;
    f.load();
    // From here on the secret store refuses to write, as the keychain store does when no service
    // is running.
    f.secrets->available = false;
    EXPECT_THROW(await(f.controller->setMetadata(metadata([](MetadataChange &m) { m.discogsToken = QStringLiteral("tok"); }))), SecretStoreException);
    // The refused token must be nowhere: not in the state, not among the secrets, and not in the
    // local table as a plain-text substitute.
    EXPECT_FALSE(f.state().discogsToken);
    EXPECT_TRUE(f.secrets->items.isEmpty());
    EXPECT_FALSE(f.local("discogs.token"));
    // The queue goes on after a failure.
    await(f.controller->setThemeMode(ThemeMode::Light));
    // The theme needs no secret, so this setter must succeed although the store is still
    // unavailable and the change before it failed.
    EXPECT_EQ(f.state().themeMode, ThemeMode::Light);
}
