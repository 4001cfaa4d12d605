#pragma once

#include "services/metadata/catalog_origins.h"
#include "services/metadata/catalog_request.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace quorvale {

namespace musicbrainz_account_detail {
struct State;
}

// One sign-in attempt: the address to open, and what its redirect is checked and exchanged with.
struct MusicBrainzAuthorization {
    QUrl uri;
    QString state;
    QString verifier;
};

// A release collection of the signed-in user.
struct MusicBrainzCollection {
    QString id;
    QString name;
    int releaseCount = 0;

    bool operator==(const MusicBrainzCollection &) const = default;
};

// Where and how the account talks to the service.
struct MusicBrainzAccountOptions {
    QUrl origin = CatalogOrigins::musicBrainz(); // the OAuth endpoints and "/ws/2" lie below it
    WaitFunction wait;                           // back-off pauses; a timer when empty
    ClockFunction clock;                         // token expiry; the steady clock when empty
    Milliseconds timeout{20000};                 // one whole request and answer
};

// Signed-in access to the user's MusicBrainz account through OAuth 2 with PKCE (S256), using the
// client id and secret of an application the user registered: the sign-in, access tokens from the
// stored refresh token, the user's name, release collections and adding releases to one.
//
// Requests queue on the MusicBrainz limiter shared with the catalogue client; network failures are
// reported at once, without the catalogue client's retry. Tokens live in memory only: new refresh
// tokens are handed to the callback, which stores them. Calls keep the account's state alive, so
// they may outlive the object.
class MusicBrainzAccount {
public:
    using RefreshTokenCallback = std::function<QCoro::Task<void>(std::optional<QString>)>;

    using Options = MusicBrainzAccountOptions;

    static constexpr Milliseconds interval{1100};
    static constexpr int verifierLength = 64;
    static constexpr int stateLength = 12;
    static constexpr int idsPerRequest = 100;
    // The address MusicBrainz sends the browser back to, of the application's own scheme.
    static const QString redirectUri;
    // The characters of the verifier and the state.
    static const QString alphabet;

    // Without a limiter the account spaces its own requests at `interval`.
    MusicBrainzAccount(std::shared_ptr<QNetworkAccessManager> http, QString clientId, QString clientSecret,
                       std::shared_ptr<RateLimiter> limiter, RefreshTokenCallback onRefreshToken,
                       std::optional<QString> refreshToken, QString userAgent, Options options = {});
    ~MusicBrainzAccount();

    // A new sign-in address with new state and verifier texts; sends nothing.
    MusicBrainzAuthorization authorization() const;
    static bool isRedirect(const QUrl &url);
    // The authorisation code of a redirect; a foreign state, an error answer or no code fail.
    static QString codeFrom(const QUrl &redirect, const QString &expectedState);

    // Exchanges the code for tokens and holds them; the new refresh token has reached the callback
    // when this ends.
    QCoro::Task<void> exchangeCode(QString code, QString verifier);
    QCoro::Task<QString> username();
    QCoro::Task<QList<MusicBrainzCollection>> releaseCollections(QString user);
    QCoro::Task<QSet<QString>> collectionReleaseIds(QString collectionId);
    // Sends at most `idsPerRequest` ids a request, in list order; `client` names the editing program.
    QCoro::Task<void> addToCollection(QString collectionId, QStringList releaseIds, QString client);
    // Forgets both tokens and tells the callback.
    QCoro::Task<void> logout();
    bool isLoggedIn() const;

    // Random texts of the alphabet from the system's secure generator.
    static QString randomText(int length);
    // The unpadded base64url SHA-256 of the verifier's bytes.
    static QString challengeOf(const QString &verifier);

private:
    std::shared_ptr<musicbrainz_account_detail::State> _state;
};

} // namespace quorvale
