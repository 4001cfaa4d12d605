/*
 * Sends searches and release lookups to the MusicBrainz web service and hands the JSON answers to
 * the static conversions of the provider. The public methods only prepare a query and start a
 * coroutine; these lead through getWith, which builds the request, sends it with retries over the
 * shared transport and lets resultOf turn the status into JSON or an exception. The settings sit
 * in one immutable context that each running call holds for itself. Text from the user is escaped
 * before it enters a quoted or grouped Lucene term.
 */
#include "services/metadata/musicbrainz_provider.h"

#include "l10n/l10n_lookup.h"

#include <QRegularExpression>

namespace quorvale {

namespace musicbrainz_detail {

// Filled once in the constructor and reached only through pointers to const afterwards, so
// concurrent calls can share it without copying.
struct Context {
    CatalogTransport transport;
    QUrl webService; // the origin with "/ws/2"
    QUrl coverArt;
    QByteArray userAgent;
};

} // namespace musicbrainz_detail

namespace {

using musicbrainz_detail::Context;
using ContextPtr = std::shared_ptr<const Context>;
using Candidates = QList<MetadataCandidate>;

const QString service = QStringLiteral("MusicBrainz");
const RetryRule retryRule{service, 503, Milliseconds(2000)};
const QString webServicePath = QStringLiteral("/ws/2");
const QString releasePath = QStringLiteral("/release");
const QString lookupPath = QStringLiteral("/release/");
const QString queryKey = QStringLiteral("query");
const QString limitKey = QStringLiteral("limit");
const QString incKey = QStringLiteral("inc");
// Each include supplies something releaseFromLookup reads: recordings the tracks and their
// lengths, artist-credits the names, labels the label and catalogue number, release-groups the
// original year and primary type.
const QString lookupIncludes = QStringLiteral("recordings+artist-credits+labels+release-groups");
const QueryItem formatItem{QStringLiteral("fmt"), QStringLiteral("json")};
const QString errorPrefix = QStringLiteral("MusicBrainz: ");
const QString barcodeField = QStringLiteral("barcode:");
const QString specialCharacters = QStringLiteral("+-&|!(){}[]^~*?:\\/\"");

// Turns a final answer into its JSON object or an exception.
Json resultOf(const HttpAnswer &answer)
{
    switch (answer.status) {
    case 200: {
        Json decoded = json::requiredObject(answer.body, "a MusicBrainz answer");
        const Json *error = json::member(decoded, "error");
        // A 200 answer may still carry an "error" field. It counts as a failure only when there
        // are neither "releases" nor an "id", the marks of a search result and a lookup.
        if (error && !decoded.contains("releases") && !decoded.contains("id"))
            throw MetadataException(errorPrefix + json::textForm(*error));
        return decoded;
    }
    case 404:
        throw notFound(service);
    // Reached when the answer is still 503 after requestWithRetries; the rateLimited mark lets
    // callers tell a busy service from other errors.
    case 503:
        throw MetadataException(currentL10n().musicbrainzBusy(), {.rateLimited = true});
    default:
        throw serviceError(service, answer.status);
    }
}

// Both parameters are taken by value, so the coroutine owns them while it is suspended.
QCoro::Task<HttpAnswer> attemptOnce(ContextPtr context, HttpRequest request)
{
    auto sending = exchange(context->transport.http, std::move(request));
    co_return co_await std::move(sending);
}

// Built outside the coroutines: braced lists inside them trip this compiler.
QueryItems searchQuery(const QString &query, int limit)
{
    return {{queryKey, query}, {limitKey, QString::number(limit)}};
}

QueryItems lookupQuery()
{
    return {{incKey, lookupIncludes}};
}

HttpHeaders requestHeaders(const QByteArray &userAgent)
{
    return {{QByteArrayLiteral("User-Agent"), userAgent}, {QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")}};
}

// The common path of searches and lookups. The JSON format item is added here, so callers pass
// only their own query items.
QCoro::Task<Json> getWith(ContextPtr context, QString path, QueryItems query)
{
    query.append(formatItem);
    HttpRequest request;
    request.url = catalogUrl(context->webService, path, query);
    request.headers = requestHeaders(context->userAgent);
    request.timeout = context->transport.attemptTimeout;
    // The lambda holds copies of the context and the request, and each attempt gets its own copy
    // of the request, because attemptOnce moves it away.
    auto requesting = requestWithRetries(context->transport, retryRule,
                                         [context, request] { return attemptOnce(context, request); });
    const HttpAnswer answer = co_await std::move(requesting);
    co_return resultOf(answer);
}

QCoro::Task<Candidates> searchWith(ContextPtr context, QString query, int limit)
{
    auto getting = getWith(context, releasePath, searchQuery(query, limit));
    const Json answer = co_await std::move(getting);
    const QUrl coverArt = context->coverArt;
    co_return json::mapEach(json::list(answer, "releases"), "MusicBrainz", [&coverArt](const Json &release) {
        return MusicBrainzProvider::candidateFromSearch(release, coverArt);
    });
}

QCoro::Task<Candidates> barcodeSearchWith(ContextPtr context, QString digits)
{
    auto searching = searchWith(context, barcodeField + digits, MusicBrainzProvider::searchLimit);
    Candidates hits = co_await std::move(searching);
    // Shops print 12-digit codes as 13 digits with a leading 0; the catalogue may hold either.
    if (hits.isEmpty() && digits.size() == 13 && digits.startsWith(u'0')) {
        // For 0012345678905 this asks again with 012345678905. The second search is another full
        // request, made only after an empty first answer.
        auto again = searchWith(context, barcodeField + digits.mid(1), MusicBrainzProvider::searchLimit);
        hits = co_await std::move(again);
    }
    co_return hits;
}

// A task that ends with an empty list and sends nothing, for input that leaves nothing to search
// for.
QCoro::Task<Candidates> noCandidates()
{
    co_return Candidates();
}

QCoro::Task<MetadataRelease> releaseWith(ContextPtr context, QString id)
{
    auto getting = getWith(context, lookupPath + pathSegment(id, service), lookupQuery());
    const Json answer = co_await std::move(getting);
    co_return MusicBrainzProvider::releaseFromLookup(answer, context->coverArt);
}

// The quotes make the number one phrase, blanks included; escaping stops a quote inside it from
// ending the phrase early.
QString catnoTerm(const QString &text)
{
    return QStringLiteral("catno:\"") + MusicBrainzProvider::_escape(text) + u'"';
}

} // namespace

MusicBrainzProvider::MusicBrainzProvider(std::shared_ptr<QNetworkAccessManager> http,
                                         std::shared_ptr<RateLimiter> limiter, QString userAgent, Origins origins,
                                         Options options)
{
    auto context = std::make_shared<Context>();
    context->transport = makeTransport(std::move(http), std::move(limiter), interval, std::move(options));
    context->webService = origins.webService;
    // Appends to the origin's own path, so an origin below "/mirror" leads to "/mirror/ws/2".
    // Encoded form and strict mode keep existing escapes as they are.
    context->webService.setPath(origins.webService.path(QUrl::FullyEncoded) + webServicePath, QUrl::StrictMode);
    context->coverArt = std::move(origins.coverArt);
    context->userAgent = headerValue(userAgent);
    _context = std::move(context);
}

HttpHeaders MusicBrainzProvider::imageHeaders(const QUrl &) const
{
    return {{QByteArrayLiteral("User-Agent"), _context->userAgent}};
}

const std::shared_ptr<RateLimiter> &MusicBrainzProvider::limiter() const
{
    return _context->transport.limiter;
}

// Like the other request methods, a plain function and not a coroutine: the context pointer is
// copied into the task before this returns, so the task never needs the provider itself.
QCoro::Task<Json> MusicBrainzProvider::_get(QString path, QueryItems query) const
{
    return getWith(_context, std::move(path), std::move(query));
}

QCoro::Task<Candidates> MusicBrainzProvider::_search(QString query, int limit) const
{
    return searchWith(_context, std::move(query), limit);
}

QCoro::Task<Candidates> MusicBrainzProvider::searchByBarcode(QString barcode) const
{
    const QString digits = digitsOf(barcode);
    // Input without a digit ends here; otherwise the query would be a bare "barcode:" field.
    if (digits.isEmpty())
        return noCandidates();
    return barcodeSearchWith(_context, digits);
}

QCoro::Task<Candidates> MusicBrainzProvider::searchByCatalogNumber(QString catalogNumber) const
{
    const QString spelled = catalogNumber.trimmed();
    if (spelled.isEmpty())
        return noCandidates();
    // "ABC 123" is searched as catno:"ABC 123" OR catno:"ABC123"; a number without inner blanks
    // gives just one term.
    QString compact = spelled;
    compact.remove(QRegularExpression(QStringLiteral("\\s")));
    QString query = catnoTerm(spelled);
    if (compact != spelled)
        query += QStringLiteral(" OR ") + catnoTerm(compact);
    return searchWith(_context, query, searchLimit);
}

QCoro::Task<Candidates> MusicBrainzProvider::searchByText(QString text, std::optional<QString> label) const
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return noCandidates();
    const QString escaped = _escape(trimmed);
    // The outer parentheses make a following label condition apply to both alternatives: text
    // "Night Songs" with label "Example" gives (release:(Night Songs) OR artist:(Night Songs)) AND
    // label:"Example". A blank label is ignored.
    QString query = QStringLiteral("(release:(") + escaped + QStringLiteral(") OR artist:(") + escaped + QStringLiteral("))");
    if (label && !label->trimmed().isEmpty())
        query += QStringLiteral(" AND label:\"") + _escape(label->trimmed()) + u'"';
    return searchWith(_context, query, textSearchLimit);
}

QCoro::Task<MetadataRelease> MusicBrainzProvider::fetchRelease(QString id) const
{
    return releaseWith(_context, std::move(id));
}

// Works in one pass over the input, so added backslashes are not escaped again, while a backslash
// in the text is: A/B becomes A\/B. The reserve covers the worst case, in which every character
// needs one.
QString MusicBrainzProvider::_escape(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (specialCharacters.contains(c))
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

} // namespace quorvale
