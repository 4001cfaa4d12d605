/*
 * Checks the keychain store with a Secret Service and without one. withKeyring decides once which
 * case applies, and each of the two tests skips itself in the other. Without the service, a
 * settings change with a token must fail and leave no copy of the token on disk; with it, values
 * are written, replaced and removed directly through the store.
 */
#include "app/secrets/keychain_secret_store.h"
#include "app/settings/settings_controller.h"
#include "app/settings/synced_preferences.h"
#include "data/db/app_database.h"

#include "support/await.h"
#include "support/test_folder.h"

#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>

#include <gtest/gtest.h>

using namespace quorvale;
using test::await;

namespace {

// tests/app/secrets/keyring-session.sh runs this program with an unlocked keyring on a private
// session bus and sets QUORVALE_TEST_KEYRING; everywhere else the bus is cut so that no real
// keyring of the machine is touched.
bool withKeyring()
{
    // The initialiser of a static local runs once, so the environment is changed at most one time
    // and later calls repeat the first answer.
    static const bool keyring = [] {
        const bool set = qEnvironmentVariableIsSet("QUORVALE_TEST_KEYRING");
        if (!set)
            qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quorvale-test-bus");
        return set;
    }();
    return keyring;
}
// Forces the decision while the globals are initialised, so that the bus address is already
// settled when a test first opens a connection.
const bool decided = withKeyring();

// Whether any file below the folder holds the text.
bool anyFileContains(const QString &folder, const QByteArray &text)
{
    // Hidden entries are included, so that a copy under a name with a leading dot is found as
    // well.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // A file that cannot be opened is passed over and counts as not holding the text.
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            return true;
    }
    return false;
}

} // namespace

TEST(KeychainSecretStoreTest, WithoutSecretServiceTheSetterFailsAndNothingIsStored)
{
    if (withKeyring())
        GTEST_SKIP() << "a Secret Service is running";
    test::TestFolder folder;
    auto db = AppDatabase::open(folder.file("quorvale.sqlite"));
    auto secrets = std::make_shared<KeychainSecretStore>(QStringLiteral("Quorvale test"));
    SettingsController settings(db, std::make_shared<SyncedPreferences>(db), secrets, QStringLiteral("host"));
    await(settings.load());

    // The random part makes the token unique, so a match in the folders searched below can only
    // come from this run.
    const QString token = QStringLiteral("token-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    MetadataChange change;
    change.discogsToken = token;
    EXPECT_THROW(await(settings.setMetadata(change)), SecretStoreException);
    EXPECT_FALSE(settings.state()->discogsToken);
    // Reading without the service gives an empty result, whereas writing throws.
    EXPECT_FALSE(await(secrets->read(QStringLiteral("discogs.token"))));
    for (const auto location : {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation,
                                QStandardPaths::GenericCacheLocation})
        EXPECT_FALSE(anyFileContains(QStandardPaths::writableLocation(location), token.toUtf8()))
            << "no plain-text copy in " << QStandardPaths::writableLocation(location).toStdString();
    // The database lies in this folder, so the search covers its file and whatever SQLite keeps
    // beside it.
    EXPECT_FALSE(anyFileContains(folder.path(), token.toUtf8()));
}

TEST(KeychainSecretStoreTest, RoundTripThroughGnomeKeyring)
{
    if (!withKeyring())
        GTEST_SKIP() << "runs under tests/app/secrets/keyring-session.sh";
    KeychainSecretStore store(QStringLiteral("Quorvale test"));
    const QString key = QStringLiteral("sync.webdavPassword");
    // Needs a keyring without an entry under this key; a value left over from elsewhere would fail
    // the test here.
    EXPECT_FALSE(await(store.read(key)));
    // The umlauts show that text outside ASCII survives the round trip.
    await(store.write(key, QStringLiteral("pässwörd")));
    EXPECT_EQ(await(store.read(key)), QStringLiteral("pässwörd"));
    await(store.write(key, QStringLiteral("second")));
    EXPECT_EQ(await(store.read(key)), QStringLiteral("second"));
    // An empty text removes the entry, so the key reads as absent afterwards and not as an empty
    // value.
    await(store.write(key, QString()));
    EXPECT_FALSE(await(store.read(key)));
    await(store.write(key, std::nullopt)); // removing what is gone is no error
}
