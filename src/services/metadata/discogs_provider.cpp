/*
 * Turns searches, release lookups and price questions into Discogs API requests, and the JSON
 * answers into the application's metadata types. The public methods check their input and hand the
 * shared Context to a free coroutine; they are not coroutines themselves. Requests go through
 * sendWith, which builds the request, lets requestWithRetries run attemptOnce as often as needed,
 * and has resultOf turn the final status into JSON or an exception. The Context is filled in the
 * constructor and is const from then on, so calls running at the same time can share it.
 */
#include "services/metadata/discogs_provider.h"

#include "core/failure_log.h"
#include "core/log_categories.h"
#include "l10n/l10n_lookup.h"

#include <QDateTime>

#include <array>
#include <cmath>

namespace quorvale {

namespace discogs_detail {

struct Context {
    CatalogTransport transport;
    QUrl api;
    QUrl site;
    HttpHeaders headers; // the API headers in the order they are sent
    // False when the token was absent or blank: the headers then hold no "Authorization" entry and
    // sendWith throws before it builds a request.
    bool configured = false;
};

} // namespace discogs_detail

namespace {

using discogs_detail::Context;
using ContextPtr = std::shared_ptr<const Context>;
using Candidates = QList<MetadataCandidate>;

const QString service = QStringLiteral("Discogs");
const RetryRule retryRule{service, 429, Milliseconds(5000)};
constexpr Milliseconds lowRemainingPenalty{5000};
constexpr int lowRemaining = 5;
const QByteArray remainingHeader = QByteArrayLiteral("x-discogs-ratelimit-remaining");
const QByteArray getMethod = QByteArrayLiteral("GET");
const std::pair<QByteArray, QByteArray> jsonContentType{QByteArrayLiteral("Content-Type"),
                                                       QByteArrayLiteral("application/json")};
const QString searchPath = QStringLiteral("/database/search");
const QString releasePath = QStringLiteral("/releases/");
const QString suggestionsPath = QStringLiteral("/marketplace/price_suggestions/");
const QString statsPath = QStringLiteral("/marketplace/stats/");
// Goes in front of each search's own parameters. searchWith sends a single request, so a search
// yields one page of at most pageSize hits.
const QueryItems searchBase{{QStringLiteral("type"), QStringLiteral("release")},
                            {QStringLiteral("per_page"), QString::number(DiscogsProvider::pageSize)}};
const QString barcodeKey = QStringLiteral("barcode");
const QString catnoKey = QStringLiteral("catno");
const QString textKey = QStringLiteral("q");
const QString labelKey = QStringLiteral("label");
const QString currencyKey = QStringLiteral("curr_abbr");

// Matched exactly, including case: "usd" is not found here and counts as a currency outside the
// market.
const std::array<const char *, 12> marketCurrencies{"USD", "GBP", "EUR", "CAD", "AUD", "JPY",
                                                    "CHF", "MXN", "BRL", "NZD", "SEK", "ZAR"};
const QString fallbackCurrency = QStringLiteral("EUR");

struct Grade {
    const char *key;
    const char *label;
};
// The order is the preference, not the price: bestSuggestion takes the first grade with a positive
// value, so VG+ wins even when NM is worth more. `key` is the member name in the answer, `label`
// the condition shown to the caller.
const std::array<Grade, 3> grades{{
    {"Very Good Plus (VG+)", "VG+"},
    {"Near Mint (NM or M-)", "NM"},
    {"Very Good (VG)", "VG"},
}};

bool isMarketCurrency(const QString &code)
{
    return std::any_of(marketCurrencies.begin(), marketCurrencies.end(),
                       [&code](const char *known) { return code == QLatin1String(known); });
}

// For example 12.3456 becomes 1234.56, rounds to 1235 and returns as 12.35.
double toCents(double value)
{
    return std::round(value * 100) / 100;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const auto defaultPort = [](const QUrl &url) { return url.scheme() == QLatin1String("https") ? 443 : 80; };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

MetadataException tokenMissing()
{
    const AppLocalizations &l10n = currentL10n();
    return MetadataException(l10n.discogsTokenMissing(l10n.settingsSectionMetadata()), {.unauthorized = true});
}

// Whether a successful answer must carry an object: a search or a lookup answered with nothing
// is a broken answer, not an empty result.
enum class Expect { anything, object };

// The answer of a finished request loop as the caller sees it.
Json resultOf(const HttpAnswer &answer, Expect expect)
{
    switch (answer.status) {
    case 200:
    case 201:
    case 204: {
        if (expect == Expect::object)
            return json::requiredObject(answer.body, "a Discogs answer");
        // Must come before the decoding, because empty text is not a JSON document.
        if (answer.body.isEmpty())
            return Json::object();
        // An array, a number or null becomes an empty object, so callers can look up members
        // without checking the type first.
        Json decoded = json::decode(answer.body);
        return decoded.is_object() ? decoded : Json::object();
    }
    // marketPriceWith relies on this failure being neither offline nor rate limited: it then goes
    // on to the statistics.
    case 401:
    case 403:
        throw MetadataException(currentL10n().discogsTokenInvalid(), {.unauthorized = true});
    case 404:
        throw notFound(service);
    case 429:
        throw MetadataException(currentL10n().discogsRateLimited(), {.rateLimited = true});
    default:
        throw serviceError(service, answer.status);
    }
}

// One attempt, called anew for each retry. It does not judge the status, so a 429 goes back to
// requestWithRetries as an ordinary answer, while a failed connection leaves as an exception from
// exchange.
QCoro::Task<HttpAnswer> attemptOnce(ContextPtr context, HttpRequest request)
{
    auto sending = exchange(context->transport.http, request);
    HttpAnswer answer = co_await std::move(sending);
    // Read while the limiter's turn is still ours: a request queued behind this one computes
    // its pause as soon as the turn passes.
    bool ok = false;
    // A missing or non-numeric header leaves `ok` false and sets no penalty. With 4 requests
    // remaining the limiter gets the five-second penalty, with 5 it does not.
    const int remaining = answer.header(remainingHeader).trimmed().toInt(&ok);
    if (ok && remaining < lowRemaining)
        context->transport.limiter->setPenalty(lowRemainingPenalty);
    co_return answer;
}

QCoro::Task<Json> sendWith(ContextPtr context, QByteArray method, QString path, std::optional<Json> body,
                           QueryItems query, Expect expect = Expect::anything)
{
    // Thrown inside the coroutine, so the caller meets it when awaiting the task, not when
    // calling.
    if (!context->configured)
        throw tokenMissing();
    HttpRequest request;
    request.method = method;
    request.url = catalogUrl(context->api, path, query);
    // A copy, so the content type added below for a body never reaches the shared headers.
    request.headers = context->headers;
    if (body) {
        request.headers.append(jsonContentType);
        request.body = QByteArray::fromStdString(body->dump());
    }
    request.timeout = context->transport.attemptTimeout;
    // Redirects could carry the token elsewhere.
    request.redirects = QNetworkRequest::SameOriginRedirectPolicy;
    // The lambda is no coroutine itself: it passes copies into attemptOnce, whose frame owns them,
    // so a running attempt does not depend on the lambda's captures staying alive.
    auto requesting = requestWithRetries(context->transport, retryRule,
                                         [context, request] { return attemptOnce(context, request); });
    const HttpAnswer answer = co_await std::move(requesting);
    co_return resultOf(answer, expect);
}

QCoro::Task<Candidates> searchWith(ContextPtr context, QueryItems parameters)
{
    auto sending = sendWith(context, getMethod, searchPath, std::nullopt, searchBase + parameters, Expect::object);
    const Json answer = co_await std::move(sending);
    co_return json::mapEach(json::list(answer, "results"), "Discogs", &DiscogsProvider::candidateFromSearch);
}

// Lets the search methods answer blank input with a task like any other, without using a turn of
// the limiter.
QCoro::Task<Candidates> noCandidates()
{
    co_return Candidates();
}

QCoro::Task<MetadataRelease> releaseWith(ContextPtr context, QString id)
{
    auto sending =
        sendWith(context, getMethod, releasePath + pathSegment(id, service), std::nullopt, {}, Expect::object);
    const Json answer = co_await std::move(sending);
    co_return DiscogsProvider::releaseFromJson(answer, context->site);
}

// Price and condition are set together or not at all; the currency can be missing even when there
// is a price.
struct Suggestion {
    std::optional<double> price;
    std::optional<QString> condition;
    std::optional<QString> currency;
};

// Grades that are missing, are no object or have no positive value are passed over. With VG+ at 0
// and NM at 24.999 the result is 25.00 with condition "NM"; with no usable grade all fields stay
// empty.
Suggestion bestSuggestion(const Json &suggestions)
{
    for (const Grade &grade : grades) {
        const Json *entry = json::member(suggestions, grade.key);
        if (!entry || !entry->is_object())
            continue;
        const std::optional<double> value = json::number(*entry, "value");
        if (value && *value > 0)
            return {toCents(*value), QString::fromLatin1(grade.label), json::text(*entry, "currency")};
    }
    return {};
}

// Built outside the coroutines: braced lists inside them trip this compiler.
QueryItems statsQuery(const QString &currency)
{
    return {{currencyKey, currency}};
}

// Two requests in turn: suggestions give the price and condition, statistics the lowest offer and
// the number for sale. A finished call always holds a value; failures arrive as exceptions.
QCoro::Task<std::optional<MarketPrice>> marketPriceWith(ContextPtr context, QString releaseId, QString currency)
{
    // Made outside the try block, so an exception from it ends the call instead of being logged as
    // missing suggestions.
    const QString segment = pathSegment(releaseId, service);
    const QString requestCurrency = isMarketCurrency(currency) ? currency : fallbackCurrency;
    Suggestion suggestion;
    // Without a token this request fails and is only logged, but the statistics request then fails
    // the same way and its exception reaches the caller.
    try {
        auto asking = sendWith(context, getMethod, suggestionsPath + segment, std::nullopt, {});
        suggestion = bestSuggestion(co_await std::move(asking));
    } catch (const MetadataException &error) {
        // Suggestions need seller access; without it the statistics still give a price.
        if (error.offline() || error.rateLimited())
            throw;
        logCaught(lcCatalogue, QStringLiteral("Asking Discogs for price suggestions"), error);
    }
    // Follows the suggestion so that both prices can be compared: if GBP was asked for but the
    // suggestion is in USD, the statistics are requested in USD too.
    const QString statsCurrency =
        suggestion.currency && isMarketCurrency(*suggestion.currency) ? *suggestion.currency : requestCurrency;
    auto counting = sendWith(context, getMethod, statsPath + segment, std::nullopt, statsQuery(statsCurrency));
    const Json stats = co_await std::move(counting);

    MarketPrice price;
    price.price = suggestion.price;
    price.condition = suggestion.condition;
    const Json *lowest = json::member(stats, "lowest_price");
    if (lowest && lowest->is_object())
        if (const auto value = json::number(*lowest, "value"))
            price.lowest = toCents(*value);
    if (const auto forSale = json::number(stats, "num_for_sale"))
        price.numForSale = int(*forSale);
    std::optional<QString> lowestCurrency;
    if (lowest && lowest->is_object())
        lowestCurrency = json::text(*lowest, "currency");
    // What the answers state goes before what was asked for: the suggestion's currency, then that
    // of the lowest offer, then the requested one, which is never empty.
    if (suggestion.currency && !suggestion.currency->isEmpty())
        price.currency = *suggestion.currency;
    else if (lowestCurrency && !lowestCurrency->isEmpty())
        price.currency = *lowestCurrency;
    else
        price.currency = statsCurrency;
    price.checkedAt = QDateTime::currentDateTimeUtc();
    bool numeric = false;
    // An id that is no number does not fail the call; the price just carries no release id from
    // it.
    const qint64 id = releaseId.toLongLong(&numeric);
    if (numeric)
        price.releaseId = id;
    co_return price;
}

} // namespace

DiscogsProvider::DiscogsProvider(std::shared_ptr<QNetworkAccessManager> http, std::shared_ptr<RateLimiter> limiter,
                                 std::optional<QString> token, QString userAgent, Origins origins, Options options)
{
    auto context = std::make_shared<Context>();
    context->transport = makeTransport(std::move(http), std::move(limiter), interval, std::move(options));
    context->api = std::move(origins.api);
    context->site = std::move(origins.site);
    // No token and a token of spaces alone end up the same: not configured.
    const QString trimmedToken = token.value_or(QString()).trimmed();
    context->configured = !trimmedToken.isEmpty();
    // headerValue drops control characters such as line breaks, which would otherwise break up the
    // header.
    context->headers = {{QByteArrayLiteral("User-Agent"), headerValue(userAgent)},
                        {QByteArrayLiteral("Accept"), QByteArrayLiteral("application/vnd.discogs.v2.discogs+json")}};
    if (context->configured)
        context->headers.append(
            {QByteArrayLiteral("Authorization"), QByteArrayLiteral("Discogs token=") + headerValue(trimmedToken)});
    _context = std::move(context);
}

bool DiscogsProvider::isConfigured() const
{
    return _context->configured;
}

HttpHeaders DiscogsProvider::imageHeaders(const QUrl &imageUrl) const
{
    if (sameOrigin(imageUrl, _context->api))
        return _context->headers;
    HttpHeaders headers;
    // On a foreign origin the image request still carries the user agent and the accept header.
    // The exact comparison works because the constructor writes the name in this spelling.
    for (const auto &header : _context->headers)
        if (header.first != "Authorization")
            headers.append(header);
    return headers;
}

const std::shared_ptr<RateLimiter> &DiscogsProvider::limiter() const
{
    return _context->transport.limiter;
}

// Passes a copy of the context pointer, so the returned task does not refer to this object.
QCoro::Task<Json> DiscogsProvider::send(QByteArray method, QString path, std::optional<Json> json, QueryItems query) const
{
    return sendWith(_context, std::move(method), std::move(path), std::move(json), std::move(query));
}

QCoro::Task<Json> DiscogsProvider::get(QString path, QueryItems query) const
{
    return sendWith(_context, getMethod, std::move(path), std::nullopt, std::move(query));
}

QCoro::Task<Candidates> DiscogsProvider::searchByBarcode(QString barcode) const
{
    // "5 012345 678900" is searched as "5012345678900".
    const QString digits = digitsOf(barcode);
    if (digits.isEmpty())
        return noCandidates();
    return searchWith(_context, {{barcodeKey, digits}});
}

QCoro::Task<Candidates> DiscogsProvider::searchByCatalogNumber(QString catalogNumber) const
{
    const QString trimmed = catalogNumber.trimmed();
    if (trimmed.isEmpty())
        return noCandidates();
    return searchWith(_context, {{catnoKey, trimmed}});
}

QCoro::Task<Candidates> DiscogsProvider::searchByText(QString text, std::optional<QString> label) const
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return noCandidates();
    QueryItems parameters{{textKey, trimmed}};
    // A blank label counts as none, so the search is not narrowed by an empty value.
    if (label && !label->trimmed().isEmpty())
        parameters.append({labelKey, label->trimmed()});
    return searchWith(_context, std::move(parameters));
}

QCoro::Task<MetadataRelease> DiscogsProvider::fetchRelease(QString id) const
{
    return releaseWith(_context, std::move(id));
}

QCoro::Task<std::optional<MarketPrice>> DiscogsProvider::fetchMarketPrice(QString releaseId, QString currency) const
{
    return marketPriceWith(_context, std::move(releaseId), std::move(currency));
}

} // namespace quorvale
