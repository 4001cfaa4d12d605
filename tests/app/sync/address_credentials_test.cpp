// A sign-in typed into the WebDAV address never stays in the stored address.
#include "app/sync/address_credentials.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

TEST(AddressCredentials, TheSignInMovesToItsFieldsAndLeavesTheAddress)
{
    struct Case {
        const char *url;
        const char *user;
        std::optional<QString> password;
        const char *storedUrl;
        const char *storedUser;
        std::optional<QString> storedPassword;
    };
    const QList<Case> cases = {
        // user and password taken into empty fields
        {"https://anna:s3cret@nas.local/dav/Quorvale/", "", std::nullopt, "https://nas.local/dav/Quorvale/", "anna",
         QStringLiteral("s3cret")},
        // typed fields win; the address still loses its sign-in
        {" https://anna:s3cret@nas.local/dav/ ", "bob", QStringLiteral("typed"), "https://nas.local/dav/", "bob",
         QStringLiteral("typed")},
        // encoded characters arrive decoded
        {"http://anna%40home:p%3Ass@192.168.1.5:8080/dav/", "", QString(), "http://192.168.1.5:8080/dav/",
         "anna@home", QStringLiteral("p:ss")},
        // a user without password
        {"https://anna@nas.local/dav/", "", std::nullopt, "https://nas.local/dav/", "anna", std::nullopt},
        // nothing to take: left exactly as typed
        {"https://nas.local/dav/", "anna", QStringLiteral("pw"), "https://nas.local/dav/", "anna", QStringLiteral("pw")},
        {"nas.local/dav", "", std::nullopt, "nas.local/dav", "", std::nullopt},
        {"", "", std::nullopt, "", "", std::nullopt},
    };
    for (const Case &c : cases) {
        SyncSettings typed;
        typed.mode = SyncMode::webdav;
        typed.webdavUrl = QString::fromUtf8(c.url);
        typed.webdavUser = QString::fromUtf8(c.user);
        typed.webdavPassword = c.password;
        const SyncSettings stored = withoutAddressCredentials(typed);
        SCOPED_TRACE(c.url);
        EXPECT_EQ(stored.webdavUrl, QString::fromUtf8(c.storedUrl));
        EXPECT_EQ(stored.webdavUser, QString::fromUtf8(c.storedUser));
        EXPECT_EQ(stored.webdavPassword, c.storedPassword);
    }
}

} // namespace
