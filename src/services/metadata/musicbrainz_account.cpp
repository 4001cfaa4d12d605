/*
 * Signs a user in to MusicBrainz with OAuth 2 and makes requests on the user's behalf to read and
 * extend release collections. Sign-in runs from authorization() over codeFrom() to exchangeCode(),
 * with the state and verifier carried between them by the caller. Later requests go through
 * signedRequest(), which gets a token from bearer(), sends through the limiter in sendOnce() and
 * turns the answer into JSON or an exception in resultOf(). The coroutines hold the shared State
 * by shared_ptr, so a running call does not depend on the account object's lifetime.
 */
#include "services/metadata/musicbrainz_account.h"

#include "core/failure_log.h"
#include "core/log_categories.h"
#include "l10n/l10n_lookup.h"
#include "services/metadata/json_fields.h"
#include "services/metadata/network_failure.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QUrlQuery>

namespace quorvale {

namespace musicbrainz_account_detail {

// What the account and its running coroutines share. `refreshToken` alone decides whether the user
// counts as signed in; `accessToken` and `expiry` are a cache that bearer() renews from it.
struct State {
    std::shared_ptr<QNetworkAccessManager> http;
    QString clientId;
    QString clientSecret;
    std::shared_ptr<RateLimiter> limiter;
    MusicBrainzAccount::RefreshTokenCallback onRefreshToken;
    QByteArray userAgent;
    MusicBrainzAccount::Options options;

    std::optional<QString> refreshToken;
    std::optional<QString> accessToken;
    std::optional<SteadyTime> expiry;

    SteadyTime now() const { return options.clock ? options.clock() : std::chrono::steady_clock::now(); }
    bool signedIn() const { return refreshToken && !refreshToken->isEmpty(); }
};

} // namespace musicbrainz_account_detail

namespace {

using musicbrainz_account_detail::State;
using StatePtr = std::shared_ptr<State>;
using FormFields = QList<std::pair<QString, QString>>;

const QString service = QStringLiteral("MusicBrainz");
const QString tokenPath = QStringLiteral("/oauth2/token");
const QByteArray getMethod = QByteArrayLiteral("GET");
const QByteArray putMethod = QByteArrayLiteral("PUT");
// Taken off a token's lifetime so that one about to run out is renewed before use: 3600 s counts
// as 3540 s.
constexpr Milliseconds tokenMargin{60000};
constexpr qint64 defaultLifetimeSeconds = 3600;
constexpr int busyWaits = 3;
constexpr Milliseconds firstBusyWait{2000};

HttpRequest requestTo(const State &state, QByteArray method, const QUrl &url)
{
    HttpRequest request;
    request.method = std::move(method);
    request.url = url;
    request.headers = {{QByteArrayLiteral("User-Agent"), state.userAgent},
                       {QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")}};
    request.timeout = state.options.timeout;
    // An answer must not lead the credentials to another origin.
    request.redirects = QNetworkRequest::SameOriginRedirectPolicy;
    return request;
}

// Keys and values are encoded before they are joined, so a separator inside a value cannot start a
// new pair: "a&b=c" is sent as "a%26b%3Dc".
QByteArray formBody(const FormFields &fields)
{
    QByteArrayList pairs;
    for (const auto &[key, value] : fields)
        pairs.append(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value));
    return pairs.join('&');
}

// One exchange through the limiter; a failed connection is the service being unreachable.
QCoro::Task<HttpAnswer> sendOnce(StatePtr state, HttpRequest request)
{
    try {
        auto scheduled = state->limiter->schedule([state, request] { return exchange(state->http, request); });
        co_return co_await std::move(scheduled);
    } catch (const NetworkError &error) {
        logCaught(lcCatalogue, QStringLiteral("A MusicBrainz account request"), error);
        throw serviceUnreachable(service, error);
    }
}

// Hands a new refresh token to its keeper. When it cannot be kept the account signs out: a token
// nobody stored must not go on acting for the user.
QCoro::Task<void> keepRefreshToken(StatePtr state, QString token)
{
    state->refreshToken = token;
    if (!state->onRefreshToken)
        co_return;
    try {
        auto keeping = state->onRefreshToken(token);
        co_await std::move(keeping);
    } catch (...) {
        // Unlike signOut(), this does not call the callback again; the exception goes on to the
        // caller.
        state->refreshToken.reset();
        state->accessToken.reset();
        state->expiry.reset();
        throw;
    }
}

// Clears the memory before telling the callback, so the account is signed out even when the
// callback throws.
QCoro::Task<void> signOut(StatePtr state)
{
    state->refreshToken.reset();
    state->accessToken.reset();
    state->expiry.reset();
    if (state->onRefreshToken) {
        auto telling = state->onRefreshToken(std::nullopt);
        co_await std::move(telling);
    }
}

// Trimmed as in authorization(), so the id sent here equals the one the sign-in began with.
FormFields withClient(FormFields fields, const State &state)
{
    fields.append({QStringLiteral("client_id"), state.clientId.trimmed()});
    fields.append({QStringLiteral("client_secret"), state.clientSecret.trimmed()});
    return fields;
}

// Serves both grants: an authorization code from exchangeCode() and a refresh token from bearer().
// It throws when the answer brings no access token, which is why bearer() can read `accessToken`
// right after it.
QCoro::Task<void> requestToken(StatePtr state, FormFields fields)
{
    // Recognised by the value of the first field, so refreshFields() must keep grant_type in
    // front.
    const bool refreshing = !fields.isEmpty() && fields.constFirst().second == QLatin1String("refresh_token");
    HttpRequest request = requestTo(*state, QByteArrayLiteral("POST"), catalogUrl(state->options.origin, tokenPath, {}));
    request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded")});
    request.body = formBody(withClient(std::move(fields), *state));
    auto sending = sendOnce(state, std::move(request));
    const HttpAnswer answer = co_await std::move(sending);

    const AppLocalizations &l10n = currentL10n();
    if (answer.status == 400 || answer.status == 401) {
        // A refused refresh token cannot bring another access token, so the account signs out. A
        // refused authorization code leaves an existing sign-in as it was.
        if (refreshing) {
            auto leaving = signOut(state);
            co_await std::move(leaving);
        }
        throw MetadataException(l10n.musicbrainzLoginExpired(), {.unauthorized = true});
    }
    if (answer.status != 200)
        throw MetadataException(l10n.musicbrainzLoginFailedWith(QString::number(answer.status)));

    const Json tokens = json::decode(answer.body);
    json::object(tokens, "a token answer");
    state->accessToken = json::text(tokens, "access_token");
    // Without a whole number in `expires_in` an hour is assumed. A lifetime of 60 s or less gives
    // an expiry that has already passed, so the next bearer() call refreshes.
    const qint64 lifetime = json::integer(tokens, "expires_in").value_or(defaultLifetimeSeconds);
    state->expiry = state->now() + std::chrono::seconds(lifetime) - tokenMargin;
    const std::optional<QString> refreshToken = json::textIfText(tokens, "refresh_token");
    // An unchanged token does not trigger the callback. This comes before the check of the access
    // token, so a replacement refresh token is not lost when that check throws.
    if (refreshToken && refreshToken != state->refreshToken) {
        auto keeping = keepRefreshToken(state, *refreshToken);
        co_await std::move(keeping);
    }
    if (!state->accessToken)
        throw MetadataException(l10n.musicbrainzLoginFailed());
}

FormFields refreshFields(const State &state)
{
    return {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
            {QStringLiteral("refresh_token"), *state.refreshToken}};
}

// Returns a copy: a co_returned lvalue is moved out, which would empty the kept token.
QCoro::Task<QString> bearer(StatePtr state, bool force)
{
    // The cached token serves until its shortened expiry; `force` passes over it once the service
    // has refused it.
    if (!force && state->accessToken && state->expiry && state->now() < *state->expiry)
        co_return QString(*state->accessToken);
    if (!state->signedIn())
        throw MetadataException(currentL10n().musicbrainzNotLoggedIn(), {.unauthorized = true});
    auto refreshing = requestToken(state, refreshFields(*state));
    co_await std::move(refreshing);
    co_return QString(*state->accessToken);
}

QueryItems withFormat(QueryItems query, const QByteArray &method)
{
    if (method == getMethod)
        query.append({QStringLiteral("fmt"), QStringLiteral("json")});
    return query;
}

// A successful answer always becomes an object, so callers can read fields without checking the
// type. An empty body or JSON of another type gives {}. An unreadable body gives {} for methods
// other than GET, where the status alone shows success, but is an exception for a GET, whose
// caller needs the content.
Json resultOf(const HttpAnswer &answer, const QByteArray &method)
{
    const AppLocalizations &l10n = currentL10n();
    switch (answer.status) {
    case 200: {
        if (answer.body.isEmpty())
            return Json::object();
        try {
            Json decoded = json::decode(answer.body);
            return decoded.is_object() ? decoded : Json::object();
        } catch (const std::exception &error) {
            logCaught(lcCatalogue, QStringLiteral("Reading a MusicBrainz account answer"), error);
            if (method == getMethod)
                throw MetadataException(l10n.musicbrainzUnexpectedResponse());
            return Json::object();
        }
    }
    case 401:
    case 403:
        throw MetadataException(l10n.musicbrainzAccessDenied(), {.unauthorized = true});
    case 404:
        throw notFound(service);
    case 503:
        throw MetadataException(l10n.musicbrainzBusy(), {.rateLimited = true});
    default:
        throw serviceError(service, answer.status);
    }
}

// A signed-in request: a 401 on the first attempt fetches a new access token once; a busy service
// is asked again after 2, 4 and 8 s.
QCoro::Task<Json> signedRequest(StatePtr state, QByteArray method, QString path, QueryItems query)
{
    const QUrl url = catalogUrl(state->options.origin, path, withFormat(std::move(query), method));
    bool force = false;
    HttpAnswer answer;
    // The counter covers both kinds of retry, so at most four requests go to `url`. The wait
    // follows the attempt number: a 503 on attempts 0, 1 and 2 waits 2, 4 and 8 s, and after a 401
    // on attempt 0 the first possible wait is 4 s.
    for (int i = 0;; ++i) {
        // Asked for on each attempt, since the token may expire during a wait.
        auto authorizing = bearer(state, force);
        const QString token = co_await std::move(authorizing);
        HttpRequest request = requestTo(*state, method, url);
        request.headers.append({QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + headerValue(token)});
        auto sending = sendOnce(state, std::move(request));
        answer = co_await std::move(sending);
        // Cleared so that a retry after a 503 uses the token just fetched instead of refreshing
        // again.
        force = false;
        if (answer.status == 401 && i == 0) {
            force = true;
            continue;
        }
        if (answer.status == 503 && i < busyWaits) {
            auto pausing = state->options.wait(firstBusyWait * (1 << i));
            co_await std::move(pausing);
            continue;
        }
        break;
    }
    co_return resultOf(answer, method);
}

QCoro::Task<QString> usernameWith(StatePtr state)
{
    auto asking = signedRequest(state, getMethod, QStringLiteral("/oauth2/userinfo"), {});
    const Json answer = co_await std::move(asking);
    const std::optional<QString> name = json::textIfText(answer, "sub");
    if (!name || name->isEmpty())
        throw MetadataException(currentL10n().metadataUserUnknown(service));
    co_return *name;
}

QueryItems collectionsQuery(const QString &user)
{
    return {{QStringLiteral("editor"), user}, {QStringLiteral("inc"), QStringLiteral("user-collections")}};
}

QCoro::Task<QList<MusicBrainzCollection>> collectionsWith(StatePtr state, QString user)
{
    auto asking = signedRequest(state, getMethod, QStringLiteral("/ws/2/collection"), collectionsQuery(user));
    const Json answer = co_await std::move(asking);
    QList<MusicBrainzCollection> collections;
    for (const Json &entry : json::list(answer, "collections")) {
        // A missing entity type compares unequal too, so only entries marked as release
        // collections are kept. Other entries are skipped rather than failing the whole list.
        if (!entry.is_object() || json::textIfText(entry, "entity-type") != QLatin1String("release"))
            continue;
        const std::optional<QString> id = json::textIfText(entry, "id");
        if (!id)
            continue;
        collections.append({*id, json::textIfText(entry, "name").value_or(QString()),
                            int(json::integer(entry, "release-count").value_or(0))});
    }
    co_return collections;
}

QueryItems releasesQuery(const QString &collectionId, int offset)
{
    return {{QStringLiteral("collection"), collectionId},
            {QStringLiteral("limit"), QString::number(MusicBrainzAccount::idsPerRequest)},
            {QStringLiteral("offset"), QString::number(offset)}};
}

QCoro::Task<QSet<QString>> releaseIdsWith(StatePtr state, QString collectionId)
{
    QSet<QString> ids;
    for (int offset = 0;;) {
        auto asking = signedRequest(state, getMethod, QStringLiteral("/ws/2/release"), releasesQuery(collectionId, offset));
        const Json answer = co_await std::move(asking);
        bool any = false;
        for (const Json &release : json::list(answer, "releases")) {
            if (!release.is_object())
                continue;
            // An object counts even without an id. A page holding none ends the loop, whatever
            // total the answer claims, so the loop cannot go on over empty pages.
            any = true;
            if (const std::optional<QString> id = json::textIfText(release, "id"))
                ids.insert(*id);
        }
        // Read anew from each page. A missing total counts as 0, which ends the loop after this
        // page.
        const qint64 total = json::integer(answer, "release-count").value_or(0);
        if (!any)
            break;
        // Advances by the page size asked for, not by the number received: a page size of 100 and
        // a total of 250 would give offsets 0, 100 and 200.
        offset += MusicBrainzAccount::idsPerRequest;
        if (offset >= total)
            break;
    }
    co_return ids;
}

QueryItems clientQuery(const QString &client)
{
    return {{QStringLiteral("client"), client}};
}

// Each id is one path segment: no stored value can make the signed request name another endpoint.
QString releasesPath(const QString &collectionId, const QStringList &chunk)
{
    QStringList segments;
    for (const QString &id : chunk)
        segments.append(pathSegment(id, service));
    return QStringLiteral("/ws/2/collection/") + pathSegment(collectionId, service) + QStringLiteral("/releases/")
        + segments.join(u';');
}

QCoro::Task<void> addWith(StatePtr state, QString collectionId, QStringList releaseIds, QString client)
{
    // One request per chunk, each awaited before the next; an empty list sends nothing. An
    // exception ends the loop, and the chunks already accepted are not taken back.
    for (qsizetype start = 0; start < releaseIds.size(); start += MusicBrainzAccount::idsPerRequest) {
        const QString path = releasesPath(collectionId, releaseIds.mid(start, MusicBrainzAccount::idsPerRequest));
        auto sending = signedRequest(state, putMethod, path, clientQuery(client));
        co_await std::move(sending);
    }
}

// The redirect address must be the one authorization() sent, and the verifier the text its
// challenge was computed from, or the service refuses the code.
FormFields codeFields(const QString &code, const QString &verifier)
{
    return {{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
            {QStringLiteral("code"), code},
            {QStringLiteral("redirect_uri"), MusicBrainzAccount::redirectUri},
            {QStringLiteral("code_verifier"), verifier}};
}

} // namespace

const QString MusicBrainzAccount::redirectUri = QStringLiteral("quorvale://oauth/musicbrainz");
// The 66 characters that PKCE allows in a verifier; none of them needs escaping in a URL.
const QString MusicBrainzAccount::alphabet =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~");

MusicBrainzAccount::MusicBrainzAccount(std::shared_ptr<QNetworkAccessManager> http, QString clientId,
                                       QString clientSecret, std::shared_ptr<RateLimiter> limiter,
                                       RefreshTokenCallback onRefreshToken, std::optional<QString> refreshToken,
                                       QString userAgent, Options options)
    : _state(std::make_shared<State>())
{
    _state->http = std::move(http);
    _state->clientId = std::move(clientId);
    _state->clientSecret = std::move(clientSecret);
    _state->limiter = limiter ? std::move(limiter) : std::make_shared<RateLimiter>(interval);
    _state->onRefreshToken = std::move(onRefreshToken);
    _state->refreshToken = std::move(refreshToken);
    _state->userAgent = headerValue(userAgent);
    // signedRequest() calls `wait` without testing it, so it must be set here; `clock` may stay
    // empty, because now() tests it.
    if (!options.wait)
        options.wait = timerWait;
    _state->options = std::move(options);
}

MusicBrainzAccount::~MusicBrainzAccount() = default;

// Draws from the system's generator, since the state and verifier must not be predictable.
// bounded() excludes its limit, so the index runs from 0 to 65.
QString MusicBrainzAccount::randomText(int length)
{
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i)
        text += alphabet.at(int(QRandomGenerator::system()->bounded(quint32(alphabet.size()))));
    return text;
}

// The S256 challenge of PKCE: the 32 bytes of a SHA-256 digest give 44 Base64 characters, 43
// without the padding. toLatin1() loses nothing for texts drawn from `alphabet`.
QString MusicBrainzAccount::challengeOf(const QString &verifier)
{
    const QByteArray digest = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The verifier stays out of the address; only its challenge is sent. The caller must keep the
// returned state for codeFrom() and the verifier for exchangeCode(), as the account stores
// neither.
MusicBrainzAuthorization MusicBrainzAccount::authorization() const
{
    const QString verifier = randomText(verifierLength);
    const QString state = randomText(stateLength);
    const QueryItems query{{QStringLiteral("response_type"), QStringLiteral("code")},
                           {QStringLiteral("client_id"), _state->clientId.trimmed()},
                           {QStringLiteral("redirect_uri"), redirectUri},
                           {QStringLiteral("scope"), QStringLiteral("profile collection")},
                           {QStringLiteral("state"), state},
                           {QStringLiteral("access_type"), QStringLiteral("offline")},
                           {QStringLiteral("code_challenge"), challengeOf(verifier)},
                           {QStringLiteral("code_challenge_method"), QStringLiteral("S256")}};
    return {catalogUrl(_state->options.origin, QStringLiteral("/oauth2/authorize"), query), state, verifier};
}

bool MusicBrainzAccount::isRedirect(const QUrl &url)
{
    return url.toString().startsWith(redirectUri);
}

QString MusicBrainzAccount::codeFrom(const QUrl &redirect, const QString &expectedState)
{
    const QUrlQuery query(redirect);
    const AppLocalizations &l10n = currentL10n();
    const auto value = [&query](const QString &key) {
        return query.hasQueryItem(key) ? std::optional(query.queryItemValue(key, QUrl::FullyDecoded)) : std::nullopt;
    };
    // Compared before the error or code is looked at, so a redirect that does not belong to this
    // sign-in, or has no state, is refused whatever else it says.
    if (value(QStringLiteral("state")) != expectedState)
        throw MetadataException(l10n.musicbrainzLoginInvalidResponse());
    if (const std::optional<QString> error = value(QStringLiteral("error"))) {
        if (*error == QLatin1String("access_denied"))
            throw MetadataException(l10n.musicbrainzLoginDenied(), {.unauthorized = true});
        throw MetadataException(l10n.musicbrainzLoginFailedWith(*error), {.unauthorized = true});
    }
    const std::optional<QString> code = value(QStringLiteral("code"));
    if (!code || code->isEmpty())
        throw MetadataException(l10n.musicbrainzLoginNoCode());
    return *code;
}

QCoro::Task<void> MusicBrainzAccount::exchangeCode(QString code, QString verifier)
{
    return requestToken(_state, codeFields(code, verifier));
}

QCoro::Task<QString> MusicBrainzAccount::username()
{
    return usernameWith(_state);
}

QCoro::Task<QList<MusicBrainzCollection>> MusicBrainzAccount::releaseCollections(QString user)
{
    return collectionsWith(_state, std::move(user));
}

QCoro::Task<QSet<QString>> MusicBrainzAccount::collectionReleaseIds(QString collectionId)
{
    return releaseIdsWith(_state, std::move(collectionId));
}

QCoro::Task<void> MusicBrainzAccount::addToCollection(QString collectionId, QStringList releaseIds, QString client)
{
    return addWith(_state, std::move(collectionId), std::move(releaseIds), std::move(client));
}

// Forgets the tokens in memory and tells the callback; no request goes to the service.
QCoro::Task<void> MusicBrainzAccount::logout()
{
    return signOut(_state);
}

// Looks only at the refresh token and does not ask the service, so a token revoked there still
// counts until a refresh with it is refused.
bool MusicBrainzAccount::isLoggedIn() const
{
    return _state->signedIn();
}

} // namespace quorvale
