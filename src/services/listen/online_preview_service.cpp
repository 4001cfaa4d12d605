/*
 * Finds an album with its preview tracks through a web service. A query is answered from the cache
 * or goes to barcode lookups first; only if these name no album does a text search follow, whose
 * best-scoring hit is looked up by id for its songs. Requests pass through one coroutine that goes
 * by way of the shared rate limiter, checks the HTTP status and tells a rate limit from an
 * unreachable service. The helpers are free coroutines holding a shared context, so a search under
 * way does not depend on the service object staying alive.
 */
#include "services/listen/online_preview_service.h"

#include "core/failure_log.h"
#include "core/log_categories.h"
#include "core/normalize.h"
#include "core/format_exception.h"
#include "l10n/l10n_lookup.h"
#include "services/listen/listen_matching.h"
#include "services/metadata/http_exchange.h"
#include "services/metadata/metadata_exception.h"
#include "services/metadata/network_failure.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvale {

namespace online_preview_detail {

// Shared by the service and its running coroutines. The limiter and the cache sit here so that
// calls made through one service use the same ones.
struct Context {
    std::shared_ptr<QNetworkAccessManager> http;
    QByteArray userAgent;
    QString country;
    QByteArray origin; // encoded, without a trailing "/"
    QString host;      // named in messages
    Milliseconds timeout;
    std::shared_ptr<RateLimiter> limiter;
    QHash<ListenQuery, std::optional<ListenAlbum>> cache;
};

} // namespace online_preview_detail

namespace {

using online_preview_detail::Context;
using ContextPtr = std::shared_ptr<Context>;
using Parameters = QList<std::pair<QString, QString>>;

const QString lookupPath = QStringLiteral("/lookup");
const QString searchPath = QStringLiteral("/search");
const QString songEntity = QStringLiteral("song");
const QString collectionType = QStringLiteral("collection");
const QString trackType = QStringLiteral("track");
const QString artworkSmall = QStringLiteral("100x100bb");
const QString artworkLarge = QStringLiteral("600x600bb");

// Query values are form-encoded, in the order given.
QUrl serviceUrl(const QByteArray &origin, const QString &path, const Parameters &parameters)
{
    QStringList pairs;
    for (const auto &[key, value] : parameters)
        pairs.append(key + u'=' + formEncoded(value));
    // The pairs are encoded already, so the address is parsed as encoded text; encoding it again
    // would turn each "%" into "%25".
    return QUrl::fromEncoded(origin + path.toUtf8() + '?' + pairs.join(u'&').toLatin1(), QUrl::StrictMode);
}

// Built outside the coroutines: braced lists inside them trip this compiler.
Parameters barcodeLookup(const QString &code, const QString &country)
{
    return {{QStringLiteral("upc"), code}, {QStringLiteral("entity"), songEntity}, {QStringLiteral("country"), country}};
}

Parameters albumSearch(const QString &text, const QString &country)
{
    return {{QStringLiteral("term"), text},
            {QStringLiteral("media"), QStringLiteral("music")},
            {QStringLiteral("entity"), QStringLiteral("album")},
            {QStringLiteral("country"), country},
            {QStringLiteral("limit"), QStringLiteral("15")}};
}

Parameters albumLookup(const QString &collectionId, const QString &country)
{
    return {{QStringLiteral("id"), collectionId}, {QStringLiteral("entity"), songEntity},
            {QStringLiteral("country"), country}};
}

HttpHeaders requestHeaders(const QByteArray &userAgent)
{
    return {{QByteArrayLiteral("User-Agent"), userAgent}, {QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")}};
}

Json objectOf(const HttpAnswer &answer, const QString &host)
{
    switch (answer.status) {
    case 200: {
        // Valid JSON of another type becomes an empty object and so reads as an answer without
        // results, not as a failure. A body that cannot be decoded throws and is handled in
        // getWith.
        Json decoded = json::decode(answer.body);
        return decoded.is_object() ? decoded : Json::object();
    }
    case 403:
    case 429:
        throw MetadataException(currentL10n().previewTooManyRequests(host), {.rateLimited = true});
    default:
        // Any status besides 200, 403 and 429 ends here, other success codes included, and is
        // marked as offline.
        throw MetadataException(host + QStringLiteral(": HTTP ") + QString::number(answer.status), {.offline = true});
    }
}

// Takes its arguments by value, so the coroutine frame owns them and does not rely on the captures
// of the lambda that started it.
QCoro::Task<HttpAnswer> attemptOnce(ContextPtr context, HttpRequest request)
{
    auto sending = exchange(context->http, std::move(request));
    co_return co_await std::move(sending);
}

QCoro::Task<Json> getWith(ContextPtr context, QString path, Parameters parameters)
{
    HttpRequest request;
    request.url = serviceUrl(context->origin, path, parameters);
    request.headers = requestHeaders(context->userAgent);
    request.timeout = context->timeout;
    try {
        auto scheduled = context->limiter->schedule([context, request] { return attemptOnce(context, request); });
        const HttpAnswer answer = co_await std::move(scheduled);
        // Stays inside the try block, so that a decoding error is reported as an unreachable
        // service too.
        co_return objectOf(answer, context->host);
    } catch (const MetadataException &) {
        // Errors raised by objectOf already carry their message and flags; without this branch the
        // general handler below would log and replace them.
        throw;
    } catch (const std::exception &error) {
        // No connection, a refusal, the time-out, a body that is not JSON.
        logCaught(lcListening, QStringLiteral("A %1 request").arg(context->host), error);
        throw serviceUnreachable(context->host, error);
    }
}

// The result objects of an answer; anything else in the list, or a list of another type, is no
// result.
QList<const Json *> resultObjects(const Json &answer)
{
    // The pointers lead into `answer`, which must outlive the list and stay unchanged while it is
    // used.
    QList<const Json *> objects;
    const Json *results = json::member(answer, "results");
    if (results && results->is_array()) {
        for (const Json &element : *results)
            if (element.is_object())
                objects.append(&element);
    }
    return objects;
}

bool isWrapper(const Json &result, const QString &type)
{
    return json::textIfText(result, "wrapperType") == type;
}

// Absent or null: the empty text; another value than a text: its text form.
QString textOf(const Json &result, const char *key)
{
    const Json *value = json::member(result, key);
    if (!value)
        return {};
    try {
        return json::textForm(*value);
    } catch (const FormatException &) {
        return {}; // nested beyond any sensible answer
    }
}

// A number cut to a whole number; absent when the value is no number or out of range.
template<typename T>
std::optional<T> cutNumber(const Json &result, const char *key)
{
    const std::optional<double> value = json::number(result, key);
    // NaN has to be caught here, because it compares false with both limits below and would pass
    // them.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    // Cuts toward zero: 3.9 gives 3 and -3.9 gives -3.
    const double whole = std::trunc(*value);
    if (whole < double(std::numeric_limits<T>::min()) || whole > double(std::numeric_limits<T>::max()))
        return std::nullopt;
    return T(whole);
}

ListenTrack trackFrom(const Json &result)
{
    ListenTrack track;
    track.id = textOf(result, "trackId");
    track.title = textOf(result, "trackName");
    track.number = cutNumber<int>(result, "trackNumber");
    track.disc = cutNumber<int>(result, "discNumber");
    track.durationMs = cutNumber<qint64>(result, "trackTimeMillis");
    track.previewUrl = json::textIfText(result, "previewUrl");
    track.playable = true;
    return track;
}

qint64 sortKey(const ListenTrack &track)
{
    // Disc 2 track 3 gives 2003 and follows disc 1 track 12 with 1012. A missing disc counts as
    // the first, and a missing number as 0, which puts the track ahead of the numbered ones. Discs
    // stay apart as long as track numbers are below 1000.
    return qint64(track.disc.value_or(1)) * 1000 + track.number.value_or(0);
}

QString searchTextOf(const ListenQuery &query)
{
    QStringList parts;
    // Searches with the core title, unlike the text of the search links, so that an edition note
    // in the query does not narrow the hits. The full title still counts later, in the score.
    for (const QString &part : {query.artist, coreTitle(query.title)})
        if (!part.isEmpty())
            parts.append(part);
    return parts.join(u' ');
}

// The collection id of the first best-scoring album of a search answer.
std::optional<QString> bestCollection(const ListenQuery &query, const Json &answer)
{
    std::optional<double> best;
    std::optional<QString> id;
    for (const Json *result : resultObjects(answer)) {
        // A hit without an id is of no use, since the songs are fetched by that id.
        if (!isWrapper(*result, collectionType) || !json::member(*result, "collectionId"))
            continue;
        const auto score = albumMatchScore(query, textOf(*result, "artistName"), textOf(*result, "collectionName"));
        // Strictly greater, so the earliest of several equal scores stays chosen: with 0.89, 1.0
        // and 1.0 the second hit wins.
        if (score && (!best || *score > *best)) {
            best = score;
            id = textOf(*result, "collectionId");
        }
    }
    return id;
}

QCoro::Task<std::optional<ListenAlbum>> searchWith(ContextPtr context, ListenQuery query)
{
    // The first code whose answer holds a collection decides, and the album is marked exact
    // without comparing title or artist. An error in a request ends the whole search instead of
    // moving on to the next step.
    for (const QString &code : OnlinePreviewService::_barcodes(query.barcode)) {
        auto looking = getWith(context, lookupPath, barcodeLookup(code, context->country));
        const Json answer = co_await std::move(looking);
        std::optional<ListenAlbum> album = OnlinePreviewService::_itunesAlbum(answer, true);
        if (album)
            co_return album;
    }
    auto searching = getWith(context, searchPath, albumSearch(searchTextOf(query), context->country));
    const Json results = co_await std::move(searching);
    const std::optional<QString> collectionId = bestCollection(query, results);
    if (!collectionId)
        co_return std::nullopt;
    // The search asked for albums only, so a second request by id brings the songs. The album
    // found this way rests on a similar name and is not exact.
    auto lookup = getWith(context, lookupPath, albumLookup(*collectionId, context->country));
    const Json answer = co_await std::move(lookup);
    co_return OnlinePreviewService::_itunesAlbum(answer, false);
}

bool hasPreview(const ListenAlbum &album)
{
    return std::any_of(album.tracks.cbegin(), album.tracks.cend(),
                       [](const ListenTrack &track) { return track.previewUrl.has_value(); });
}

QCoro::Task<std::optional<ListenAlbum>> findWith(ContextPtr context, ListenQuery query)
{
    const auto cached = context->cache.constFind(query);
    // The iterator tells a query not yet asked from one whose stored answer is "none"; the latter
    // returns here without a new request. It is not used after the wait below, during which
    // another search may change the cache.
    if (cached != context->cache.constEnd())
        co_return std::optional<ListenAlbum>(*cached);
    auto searching = searchWith(context, query);
    std::optional<ListenAlbum> album = co_await std::move(searching);
    // An album without a single preview is as good as none, also when its barcode matched.
    if (album && !hasPreview(*album))
        album.reset();
    // Reached only when the search did not throw: misses are remembered, while a failed query is
    // sent again next time.
    context->cache.insert(query, album);
    co_return album;
}

QByteArray originText(const QUrl &origin)
{
    QByteArray text = origin.toEncoded(QUrl::StripTrailingSlash);
    // The paths appended later begin with "/", so a slash left here would be doubled.
    while (text.endsWith('/'))
        text.chop(1);
    return text;
}

} // namespace

// The values follow the field order of Context, so a change there needs the same change here.
// Country and host are both QString, and mixing them up would still compile.
OnlinePreviewService::OnlinePreviewService(std::shared_ptr<QNetworkAccessManager> http, QString userAgent,
                                           QString country, OnlinePreviewOptions options)
    : _context(std::make_shared<Context>(Context{
          std::move(http), headerValue(userAgent), std::move(country), originText(options.origin),
          options.origin.host(), options.timeout,
          std::make_shared<RateLimiter>(interval, std::move(options.clock), std::move(options.wait)), {}}))
{
}

QCoro::Task<std::optional<ListenAlbum>> OnlinePreviewService::find(ListenQuery query)
{
    return findWith(_context, std::move(query));
}

QCoro::Task<std::optional<ListenAlbum>> OnlinePreviewService::appleMusic(ListenQuery query) const
{
    // Goes past the cache and the preview check, so it sends its requests anew and can return an
    // album in which no track has a preview.
    return searchWith(_context, std::move(query));
}

QCoro::Task<Json> OnlinePreviewService::_get(QString path, QList<std::pair<QString, QString>> query) const
{
    return getWith(_context, std::move(path), std::move(query));
}

const QString &OnlinePreviewService::country() const
{
    return _context->country;
}

QStringList OnlinePreviewService::_barcodes(const std::optional<QString> &barcode)
{
    const std::optional<QString> code = normalizeBarcode(barcode.value_or(QString()));
    if (!code)
        return {};
    QStringList codes{*code};
    // A 13-digit code with a leading zero is a 12-digit UPC in its longer form, and both spellings
    // are tried, the long one first: "0123456789012" also yields "123456789012".
    if (code->size() == 13 && code->startsWith(u'0'))
        codes.append(code->mid(1));
    codes.removeDuplicates();
    return codes;
}

// Reads one lookup answer, in which the collection and its songs stand side by side in the same
// list. Without a collection there is no album, even if songs are present. The caller sets
// `exact`, as the answer does not show how it was asked for.
std::optional<ListenAlbum> OnlinePreviewService::_itunesAlbum(const Json &answer, bool exact)
{
    const QList<const Json *> results = resultObjects(answer);
    const auto collection = std::find_if(results.cbegin(), results.cend(),
                                         [](const Json *result) { return isWrapper(*result, collectionType); });
    if (collection == results.cend())
        return std::nullopt;
    ListenAlbum album;
    album.source = ListenSource::appleMusic;
    album.id = textOf(**collection, "collectionId");
    album.title = textOf(**collection, "collectionName");
    album.artist = textOf(**collection, "artistName");
    album.collectionViewUrl = json::textIfText(**collection, "collectionViewUrl");
    album.artworkUrl = json::textIfText(**collection, "artworkUrl100");
    if (album.artworkUrl) {
        // The picture size is part of the address, so swapping that piece asks for the larger
        // picture. An address without it is kept as it is.
        const qsizetype at = album.artworkUrl->indexOf(artworkSmall);
        if (at >= 0)
            album.artworkUrl->replace(at, artworkSmall.size(), artworkLarge);
    }
    // The list can hold the collection itself and other kinds of track; both tests together let
    // only songs through.
    for (const Json *result : results)
        if (isWrapper(*result, trackType) && json::textIfText(*result, "kind") == songEntity)
            album.tracks.append(trackFrom(*result));
    // Stable, so tracks with equal keys, such as several without a number on one disc, keep the
    // order of the answer.
    std::stable_sort(album.tracks.begin(), album.tracks.end(),
                     [](const ListenTrack &a, const ListenTrack &b) { return sortKey(a) < sortKey(b); });
    album.exact = exact;
    return album;
}

} // namespace quorvale
