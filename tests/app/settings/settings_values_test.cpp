#include "app/settings/region_currency.h"
#include "app/settings/app_settings_state.h"
#include "services/listen/streaming_service.h"

#include <gtest/gtest.h>

using namespace quorvale;

TEST(RegionCurrencyTest, RegionsMapToTheirCurrency)
{
    const std::pair<std::optional<QString>, QString> cases[] = {
        {QStringLiteral("at"), "EUR"}, {QStringLiteral("LI"), "CHF"}, {QStringLiteral("CN"), "EUR"},
        {std::nullopt, "EUR"}, {QStringLiteral("us"), "USD"}, {QStringLiteral("KR"), "KRW"},
    };
    for (const auto &[region, currency] : cases)
        EXPECT_EQ(currencyForRegion(region), currency) << region.value_or("none").toStdString();
    EXPECT_EQ(storeCountry(std::nullopt), "US");
    EXPECT_EQ(storeCountry(QStringLiteral("DE")), "DE");
    EXPECT_EQ(regionOfLocale(QLocale(QLocale::German, QLocale::Austria)), "AT");
    EXPECT_FALSE(regionOfLocale(QLocale::c()));
}

TEST(StreamingServiceTest, ParseAndFormat)
{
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
    s.syncMode = SyncMode::webdav;
    s.webdavUrl = QStringLiteral("  ");
    EXPECT_FALSE(s.syncConfigured());
    s.syncMode = SyncMode::folder;
    s.folderPath = QStringLiteral("/x");
    EXPECT_TRUE(s.syncConfigured());
}
