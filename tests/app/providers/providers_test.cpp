/*
 * Checks the provider container with small integer providers first, and then the application's own
 * providers. The first tests count builds and record disposals to pin laziness, caching,
 * invalidation and the lifetime of auto-disposed values. The later ones mostly use a Container
 * with loaded settings to show which setting rebuilds which provider, how the user agent is formed
 * and what a synchronised setting leaves in the database. The recording providers share the global
 * list `disposed`, so the tests that use it clear it before they compare.
 */
#include "app/providers/app_providers.h"
#include "app/settings/settings_controller.h"
#include "app/settings/synced_preferences.h"
#include "app/startup/app_environment.h"
#include "data/db/app_database.h"
#include "services/images/image_store.h"

#include "provider_container.h"

#include "support/await.h"

#include <gtest/gtest.h>

using namespace quorvale;
using test::await;
using test::Container;

namespace {

// `middle` watches this provider and gives 1 + 1 = 2, while `reader` merely reads it and gives 1.
// The difference matters on invalidation, which follows a watch but not a read.
const Provider<int> base{"base", [](ProviderRef &) { return std::make_shared<int>(1); }};
const Provider<int> middle{"middle", [](ProviderRef &ref) { return std::make_shared<int>(*ref.watch(base) + 1); }};
const Provider<int> reader{"reader", [](ProviderRef &ref) { return std::make_shared<int>(*ref.read(base)); }};

// Records the order in which values are let go.
std::vector<QString> disposed;
// Makes a provider that notes its name when its value is disposed and that watches `source` if
// there is one. The lambdas keep bare pointers, so name and source must outlive the container; the
// tests pass literals and providers declared before it.
Provider<int> recording(const char *name, const Provider<int> *source)
{
    return {name, [name, source](ProviderRef &ref) {
                if (source)
                    ref.watch(*source);
                ref.onDispose([name] { disposed.push_back(name); });
                return std::make_shared<int>(0);
            }};
}

} // namespace

TEST(ProvidersTest, LazyCachedRebuiltThroughWatchesNotReads)
{
    Providers p;
    EXPECT_FALSE(p.isBuilt("middle"));
    EXPECT_EQ(*p.read(middle), 2);
    EXPECT_EQ(*p.read(reader), 1);
    EXPECT_EQ(p.read(middle), p.read(middle));
    EXPECT_EQ(p.buildCount("middle"), 1);
    // Takes `middle` down as well, through its watch. `reader` stays built with its old value, and
    // its build count is still 1 at the end.
    p.invalidate("base");
    EXPECT_FALSE(p.isBuilt("middle"));
    EXPECT_TRUE(p.isBuilt("reader"));
    // Invalidation only discards. The rebuild waits for this read, which takes the count from 1 to
    // 2.
    p.read(middle);
    EXPECT_EQ(p.buildCount("middle"), 2);
    EXPECT_EQ(p.buildCount("reader"), 1);
}

TEST(ProvidersTest, FamiliesKeepOneEntryPerKey)
{
    const ProviderFamily<QString, QString> greeting{
        "greeting", [](ProviderRef &, const QString &key) { return std::make_shared<QString>("hi " + key); },
        [](const QString &key) { return key; }};
    Providers p;
    EXPECT_EQ(*p.read(greeting("a")), "hi a");
    // Pointers are compared and not texts, since two separately built values for the key "a" would
    // also be equal as texts.
    EXPECT_EQ(p.read(greeting("a")), p.read(greeting("a")));
    EXPECT_NE(p.read(greeting("a")), p.read(greeting("b")));
}

TEST(ProvidersTest, DisposedInReverseOrderOfCreation)
{
    const Provider<int> first = recording("first", nullptr);
    const Provider<int> second = recording("second", &first);
    const Provider<int> third = recording("third", &second);
    // The list is global and may still hold names from an earlier test.
    disposed.clear();
    {
        Providers p;
        // Reading `third` alone builds the whole chain through the watches. The values come into
        // being as first, second, third, and the end of the scope must undo that backwards.
        p.read(third);
    }
    EXPECT_EQ(disposed, (std::vector<QString>{"third", "second", "first"}));

    disposed.clear();
    Providers p;
    p.read(third);
    // The container lives on here: invalidating the source alone has to take down its watchers,
    // the furthest one first.
    p.invalidate("first");
    EXPECT_EQ(disposed, (std::vector<QString>{"third", "second", "first"})) << "watchers go before their source";
}

TEST(ProvidersTest, AutoDisposedProvidersLiveWhileListenedToOrWatched)
{
    Provider<int> source = recording("source", nullptr);
    source.autoDispose = true;
    Provider<int> dependent = recording("dependent", &source);
    dependent.autoDispose = true;
    // Unlike `dependent`, this one is not auto-disposed, so once read its watch on `source` lasts.
    const Provider<int> keeper = recording("keeper", &source);
    disposed.clear();
    Providers p;
    {
        ProviderSubscription listening = p.listen(dependent);
        p.read(dependent);
        EXPECT_TRUE(p.isBuilt("source"));
        p.invalidate("source"); // a rebuild while listened to keeps the subscription
        EXPECT_EQ(p.listeners("dependent"), 1);
        p.read(dependent);
        // Forgets the names recorded by the invalidation above, so that only the disposals at the
        // end of the scope are compared.
        disposed.clear();
    }
    EXPECT_EQ(disposed, (std::vector<QString>{"dependent", "source"})) << "the watcher first, then what only it watched";
    EXPECT_FALSE(p.isBuilt("source"));

    // A provider that stays keeps the auto-disposed one it watches.
    p.read(keeper);
    {
        ProviderSubscription listening = p.listen(dependent);
        p.read(dependent);
    }
    EXPECT_FALSE(p.isBuilt("dependent"));
    EXPECT_TRUE(p.isBuilt("source"));
    // The three builds of `source` are the first read, the one after the invalidation, and the one
    // for `keeper` after the first scope had disposed it. The second round of `dependent` reused
    // the last of these.
    EXPECT_EQ(p.buildCount("source"), 3);

    // Read without listening, an auto-disposed provider stays until someone listens and lets go.
    p.read(dependent);
    EXPECT_TRUE(p.isBuilt("dependent"));
    // Moving a subscription hands over its one listener. If both objects counted, the release of
    // `other` would leave the provider built.
    ProviderSubscription moved = p.listen(dependent);
    ProviderSubscription other = std::move(moved);
    EXPECT_EQ(p.listeners("dependent"), 1);
    other.release();
    EXPECT_FALSE(p.isBuilt("dependent"));
}

TEST(ProvidersTest, ErrorsStayUntilRebuiltAndTheEnvironmentMustBeOverridden)
{
    Providers p;
    // A bare Providers has no environment, so the error raised for environmentProvider has to come
    // through the read of a provider that depends on it.
    try {
        p.read(databaseProvider);
        FAIL();
    } catch (const std::logic_error &e) {
        EXPECT_STREQ(e.what(), "environmentProvider must be overridden");
    }
    // The second read must fail like the first and must not return an empty value.
    EXPECT_THROW(p.read(databaseProvider), std::logic_error);
}

TEST(ProvidersTest, ASettingsSelectionRebuildsOnlyForItsOwnField)
{
    Container c;
    auto &p = c.providers;
    EXPECT_EQ(*p.read(userAgentProvider), "Quorvale/1.1.2 ( support@quorvale.app )");
    p.read(defaultCurrencyProvider);
    EXPECT_EQ(p.buildCount("userAgentProvider"), 1);

    // Neither theme nor currency goes into the user agent, so its build count has to stay at 1,
    // while the currency provider must show the new value.
    await(c.settings().setThemeMode(ThemeMode::Dark));
    await(c.settings().setCurrency(QStringLiteral("JPY")));
    p.read(userAgentProvider);
    EXPECT_EQ(p.buildCount("userAgentProvider"), 1) << "other fields do not rebuild it";
    EXPECT_EQ(*p.read(defaultCurrencyProvider), "JPY");
    // The first build and one for each of the two setters make three. The lower bound leaves room
    // for further published states.
    EXPECT_GE(p.buildCount("settingsValueProvider"), 3) << "every published state is a new value";

    await(c.settings().setMetadata([] { MetadataChange m; m.contact = QStringLiteral("  me@example.org "); return m; }()));
    // Now the field that the user agent selects has changed, so its value is dropped and the next
    // read builds it a second time, with the blanks around the contact removed.
    EXPECT_FALSE(p.isBuilt("userAgentProvider"));
    EXPECT_EQ(*p.read(userAgentProvider), "Quorvale/1.1.2 ( me@example.org )");
    EXPECT_EQ(p.buildCount("userAgentProvider"), 2);
}

TEST(ProvidersTest, UserAgentDropsControlCharactersOfTheContact)
{
    // A line break in the contact could otherwise begin a new HTTP header line. Control characters
    // are removed and not replaced, so "org\r\nX" becomes "orgX", and a contact of which nothing
    // remains gives the default one.
    const std::pair<QString, QString> cases[] = {
        {"", "Quorvale/1.1.2 ( support@quorvale.app )"},
        {"  me@example.org\t", "Quorvale/1.1.2 ( me@example.org )"},
        {"me@example.org\r\nX-Injected: 1", "Quorvale/1.1.2 ( me@example.orgX-Injected: 1 )"},
        {"\r\n\x01", "Quorvale/1.1.2 ( support@quorvale.app )"},
    };
    for (const auto &[contact, agent] : cases)
        EXPECT_EQ(userAgentFor("1.1.2", contact), agent) << contact.toStdString();
}

TEST(ProvidersTest, PlatformValues)
{
    Container c;
    // These expectations hold on a desktop platform, where store mode is not offered.
    EXPECT_TRUE(*c.providers.read(desktopOsProvider));
    EXPECT_FALSE(*c.providers.read(storeModeAvailableProvider));
    EXPECT_EQ(c.providers.read(databaseProvider), c.providers.read(environmentProvider)->database);
    EXPECT_EQ(c.providers.read(imageStoreProvider)->root(), c.providers.read(environmentProvider)->imagesDir);
    const auto stores = *c.providers.read(mobileStoresProvider);
    ASSERT_EQ(stores.size(), 2);
    // A store can be listed without a link: the first has one, the second has none.
    EXPECT_TRUE(stores[0].link());
    EXPECT_FALSE(stores[1].link());
}

TEST(ProvidersTest, SynchronisedPreferencesAreRecordedForTheOtherDevices)
{
    Container c;
    await(c.settings().setMetadata([] { MetadataChange m; m.contact = QStringLiteral("me@example.org"); return m; }()));
    auto database = c.providers.read(databaseProvider);
    // The log table is read directly, because the recorded entry matters here and not the
    // setting's value. One changed field must leave exactly one entry for the preferences.
    const SqlRows log = await(database->select(
        QStringLiteral("SELECT row_id, fields FROM change_log WHERE entity = 'synced_prefs'")));
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.first().value("row_id").toString(), "metadata.contact");
    EXPECT_TRUE(log.first().value("fields").toString().contains("me@example.org"));
    // The same preference needs a clock row as well. At least one is asked for, without fixing the
    // number.
    const QVariant clocks = await(database->select(QStringLiteral(
        "SELECT count(*) AS n FROM field_clocks WHERE entity = 'synced_prefs' AND row_id = 'metadata.contact'")))
                                .first()
                                .value("n");
    EXPECT_GE(clocks.toInt(), 1);
}
