/*
 * Checks conversions that need no database: locale variables give a region, the region gives a
 * currency or store country, a comma-separated text gives a set of streaming services, and
 * settings fields give yes/no answers. Most checks are tables of input and expected result, and a
 * failing row prints its input.
 */
#include "app/settings/region_currency.h"
#include "app/settings/app_settings_state.h"
#include "services/listen/streaming_service.h"

#include <gtest/gtest.h>

using namespace quorvale;

TEST(RegionCurrencyTest, RegionsMapToTheirCurrency)
{
    // Letter case is ignored ("at" gives EUR), and a region without an entry of its own, such as
    // CN, falls back to EUR just like no region.
    const std::pair<std::optional<QString>, QString> cases[] = {
        {QStringLiteral("at"), "EUR"}, {QStringLiteral("LI"), "CHF"}, {QStringLiteral("CN"), "EUR"},
        {std::nullopt, "EUR"}, {QStringLiteral("us"), "USD"}, {QStringLiteral("KR"), "KRW"},
    };
    for (const auto &[region, currency] : cases)
        EXPECT_EQ(currencyForRegion(region), currency) << region.value_or("none").toStdString();
    // The fallback differs from the currency's: without a region the store is US, while the
    // currency above is EUR.
    EXPECT_EQ(storeCountry(std::nullopt), "US");
    EXPECT_EQ(storeCountry(QStringLiteral("DE")), "DE");
}

TEST(RegionCurrencyTest, TheRegionIsTheCountryOfTheFirstLocaleVariableThatIsSet)
{
    struct Case {
        QStringList variables; // NAME=value
        std::optional<QString> region;
    };
    // The rows fix the order LC_ALL, LC_MONETARY, LANG, whatever order they are listed in: in the
    // row with sr_YU, LC_MONETARY decides, and its former country code DD becomes DE.
    const Case cases[] = {
        {{"LANG=de_AT.UTF-8"}, QStringLiteral("AT")},
        // The interface language (LANGUAGE) does not move the region.
        {{"LANG=de_AT.UTF-8", "LANGUAGE=en"}, QStringLiteral("AT")},
        {{"LC_ALL=en_GB.UTF-8", "LC_MONETARY=de_CH.UTF-8", "LANG=ja_JP.UTF-8"}, QStringLiteral("GB")},
        {{"LC_MONETARY=de_CH.UTF-8", "LANG=ja_JP.UTF-8"}, QStringLiteral("CH")},
        // Set but empty counts as not set.
        {{"LC_ALL=", "LC_MONETARY=", "LANG=fr_CA.UTF-8"}, QStringLiteral("CA")},
        {{"LANG=de_DE.ISO-8859-15@euro"}, QStringLiteral("DE")},
        {{"LANG=sr_YU@latin", "LC_MONETARY=de_DD"}, QStringLiteral("DE")},
        // A set variable without a country decides: no region, not the next variable's.
        {{"LC_ALL=C.UTF-8", "LANG=de_AT.UTF-8"}, std::nullopt},
        {{"LANG=POSIX"}, std::nullopt},
        {{"LANG=de"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case &c : cases) {
        QProcessEnvironment environment;
        // Only the first "=" splits name from value, so "LC_ALL=" inserts the variable with an
        // empty value instead of leaving it out.
        for (const QString &variable : c.variables)
            environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
        EXPECT_EQ(regionOfEnvironment(environment), c.region) << c.variables.join(' ').toStdString();
    }
    QProcessEnvironment austria;
    austria.insert(QStringLiteral("LANG"), QStringLiteral("de_AT.UTF-8"));
    EXPECT_EQ(currencyForRegion(regionOfEnvironment(austria)), "EUR");
}

TEST(StreamingServiceTest, ParseAndFormat)
{
    // Spaces around a name are dropped, empty and unknown names are skipped, and "Spotify" adds
    // nothing to the set. Formatting has its own order: appleMusic comes first although spotify
    // was read first.
    const auto parsed = streaming_service::parse(QStringLiteral("spotify, appleMusic,,foo,Spotify"));
    EXPECT_EQ(parsed, (StreamingServiceSet{StreamingService::spotify, StreamingService::appleMusic}));
    EXPECT_EQ(streaming_service::format(parsed), "appleMusic,spotify");
    EXPECT_TRUE(streaming_service::parse(std::nullopt).isEmpty());
    EXPECT_TRUE(streaming_service::parse(QString()).isEmpty());
    EXPECT_EQ(streaming_service::format({}), "");
}

TEST(AppSettingsStateTest, DerivedValues)
{
    AppSettingsState s;
    EXPECT_FALSE(s.hasDiscogs());
    s.discogsToken = QStringLiteral("  ");
    EXPECT_FALSE(s.hasDiscogs());
    s.discogsToken = QStringLiteral("t");
    EXPECT_TRUE(s.hasDiscogs());
    s.musicBrainzClientId = QStringLiteral("id");
    s.musicBrainzClientSecret = QStringLiteral("secret");
    s.musicBrainzRefreshToken = QStringLiteral(" ");
    EXPECT_TRUE(s.musicBrainzLoggedIn()) << "the refresh token is not trimmed";
    // The answer depends on the chosen mode: the blank WebDAV address still stored does not matter
    // once the mode is folder.
    s.syncMode = SyncMode::webdav;
    s.webdavUrl = QStringLiteral("  ");
    EXPECT_FALSE(s.syncConfigured());
    s.syncMode = SyncMode::folder;
    s.folderPath = QStringLiteral("/x");
    EXPECT_TRUE(s.syncConfigured());
}
