#include "app/upload/upload_providers.h"

#include "app/settings/settings_controller.h"
#include "services/metadata/musicbrainz_account.h"
#include "services/upload/upload_service.h"

#include "app/providers/provider_container.h"

namespace quorvale::test {
namespace {

TEST(UploadProvidersTest, TheAccountFollowsOnlyItsOwnSettingsAndStoresNewRefreshTokens)
{
    Container c;
    auto &p = c.providers;
    await(c.settings().setMusicBrainzApp(QStringLiteral(" id "), QStringLiteral("secret")));
    const auto account = p.read(musicBrainzAccountProvider);
    EXPECT_FALSE(account->isLoggedIn());
    EXPECT_FALSE(p.read(uploadServiceProvider)->available());

    // Unrelated settings keep the account (and the access token in it).
    await(c.settings().setUpload(true, true));
    await(c.settings().setThemeMode(ThemeMode::Dark));
    EXPECT_EQ(p.read(musicBrainzAccountProvider), account);
    EXPECT_FALSE(p.read(uploadServiceProvider)->available()) << "no Discogs token";

    // A token the account hands on is stored and makes the next account a signed-in one.
    await(c.settings().setMusicBrainzLogin(QStringLiteral("r1"), QStringLiteral("collector")));
    EXPECT_TRUE(p.read(musicBrainzAccountProvider)->isLoggedIn());
    EXPECT_FALSE(p.read(uploadServiceProvider)->available()) << "no collection chosen";
    await(c.settings().setMusicBrainzCollection(QStringLiteral("c1"), QStringLiteral("Vinyl")));
    EXPECT_TRUE(p.read(uploadServiceProvider)->available());
    EXPECT_EQ(p.read(uploadServiceProvider)->targets().musicBrainzCollectionId, QStringLiteral("c1"));

    await(p.read(musicBrainzAccountProvider)->logout());
    EXPECT_EQ(c.secrets->items.value(QStringLiteral("musicbrainz.refreshToken")), QString());
    EXPECT_FALSE(c.settings().state()->musicBrainzLoggedIn());
    EXPECT_EQ(c.settings().state()->musicBrainzCollectionId, std::nullopt);
    EXPECT_FALSE(p.read(uploadServiceProvider)->available());
}

} // namespace
} // namespace quorvale::test
