/*
 * Compares titles and artists of two catalogues by text alone, and builds search addresses from a
 * query. Titles lose bracketed parts and trailing version notes before they are compared, so
 * differences in release wording count for little. Albums get one weighted score per candidate,
 * while tracks are paired greedily from a list of line and candidate combinations. The link
 * builders share one search text and differ in how they encode it, as a query value or as a path
 * segment.
 */
#include "services/listen/listen_matching.h"

#include "core/normalize.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace quorvale {
namespace {

constexpr auto kPatternOptions =
    QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption;

const QRegularExpression &bracketedPart()
{
    static const QRegularExpression pattern(QStringLiteral("\\([^)]*\\)|\\[[^\\]]*\\]"), kPatternOptions);
    return pattern;
}

const QRegularExpression &albumEditionSuffix()
{
    // Blanks are required on both sides of the dash, so a hyphen inside a word never starts a
    // note; "Aja - Deluxe Edition" is cut to "Aja".
    static const QRegularExpression pattern(
        QStringLiteral("\\s[-–]\\s.*(remaster|edition|deluxe|version|anniversary).*$"), kPatternOptions);
    return pattern;
}

// Tracks carry other notes than albums: mixes, edits and live takes, but no editions.
const QRegularExpression &trackVersionSuffix()
{
    static const QRegularExpression pattern(
        QStringLiteral("\\s[-–]\\s.*(remaster|version|mix|mono|stereo|edit|live).*$"), kPatternOptions);
    return pattern;
}

QString reduced(QString title, const QRegularExpression &suffix)
{
    // Brackets go first, so that a dash inside them cannot start the suffix: "One (Live - Edit)
    // Two" keeps both "One" and "Two" instead of losing everything after "Live". Blanks as
    // replacements keep neighbouring words apart.
    title.replace(bracketedPart(), QStringLiteral(" "));
    title.replace(suffix, QStringLiteral(" "));
    return normalizeText(title);
}

constexpr double kMinTitleSimilarity = 0.6;
constexpr double kMinArtistSimilarity = 0.5;
constexpr double kTitleWeight = 0.55;
constexpr double kArtistWeight = 0.45;
constexpr double kSameFullTitleBonus = 0.05;
constexpr double kMinTrackSimilarity = 0.75;
constexpr double kPositionPenalty = 0.001;

} // namespace

QString formEncoded(const QString &value)
{
    // A literal "+" has already become "%2B" here, so the plus signs put in stand only for blanks:
    // "A+B C" gives "A%2BB+C".
    return QString::fromLatin1(QUrl::toPercentEncoding(value).replace("%20", "+"));
}

QString pathEncoded(const QString &segment)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(segment, "!$&'()*+,;=:@"));
}

QString listenSearchText(const ListenQuery &query)
{
    QStringList parts;
    for (const QString &part : {query.artist, query.title})
        if (!part.trimmed().isEmpty())
            parts.append(part);
    return parts.join(QLatin1Char(' '));
}

QString webLink(const QString &host, const QString &path, const QString &query)
{
    return QStringLiteral("https://") + host + path + (query.isEmpty() ? QString() : QLatin1Char('?') + query);
}

QString slashFreeSegment(QString text)
{
    text.replace(QLatin1Char('/'), QLatin1Char(' '));
    return pathEncoded(text);
}

QString coreTitle(const QString &title)
{
    return reduced(title, albumEditionSuffix());
}

std::optional<double> albumMatchScore(const ListenQuery &query, const QString &artist, const QString &title)
{
    const double t = textSimilarity(coreTitle(query.title), coreTitle(title));
    if (t < kMinTitleSimilarity)
        return std::nullopt;
    const double a = query.artist.trimmed().isEmpty()
        ? 1.0
        : textSimilarity(normalizeName(query.artist), normalizeName(artist));
    if (a < kMinArtistSimilarity)
        return std::nullopt;
    // Title similarity 0.8 with artist similarity 1.0 gives 0.55 * 0.8 + 0.45 * 1.0 = 0.89.
    double score = kTitleWeight * t + kArtistWeight * a;
    // Editions that share a core title tie until here; the one whose full title equals the query's
    // then leads, 1.05 against 1.0 for a perfect core title and artist.
    if (normalizeText(title) == normalizeText(query.title))
        score += kSameFullTitleBonus;
    return score;
}

QMap<int, ListenTrack> matchTracks(const QList<WantedTrack> &wanted, const QList<ListenTrack> &candidates)
{
    struct Pair {
        qsizetype line;
        qsizetype track;
        double score;
    };
    QStringList trackTitles;
    trackTitles.reserve(candidates.size());
    for (const ListenTrack &track : candidates)
        trackTitles.append(reduced(track.title, trackVersionSuffix()));

    std::vector<Pair> pairs;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const QString line = reduced(wanted[i].title, trackVersionSuffix());
        // A line reduced to nothing has no title to compare and stays unassigned.
        if (line.isEmpty())
            continue;
        for (qsizetype j = 0; j < candidates.size(); ++j) {
            const double similarity = textSimilarity(line, trackTitles[j]);
            if (similarity < kMinTrackSimilarity)
                continue;
            // A candidate without a number pays no penalty. The threshold was tested on the bare
            // similarity, so distance only orders pairs and never drops one: similarity 1.0 at ten
            // positions away scores 0.99.
            const std::optional<int> number = candidates[j].number;
            const int distance = number ? std::abs(wanted[i].number - *number) : 0;
            pairs.push_back({i, j, similarity - kPositionPenalty * distance});
        }
    }
    // Stable: among equal scores line order, then track order.
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair &a, const Pair &b) { return a.score > b.score; });

    QMap<int, ListenTrack> assigned;
    std::vector<bool> taken(size_t(candidates.size()), false);
    // Going from the best score down, a pair counts only while both its line and its track are
    // free. Lines left over have no key in the result.
    for (const Pair &pair : pairs) {
        if (assigned.contains(int(pair.line)) || taken[size_t(pair.track)])
            continue;
        assigned.insert(int(pair.line), candidates[pair.track]);
        taken[size_t(pair.track)] = true;
    }
    return assigned;
}

QString appleMusicSearchLink(const QString &text, const QString &country, const SearchLinkHosts &hosts)
{
    return webLink(hosts.appleMusic, QLatin1Char('/') + pathEncoded(country.toLower()) + QStringLiteral("/search"),
                   QStringLiteral("term=") + formEncoded(text));
}

QString youtubeMusicSearchLink(const QString &text, const SearchLinkHosts &hosts)
{
    return webLink(hosts.youtubeMusic, QStringLiteral("/search"), QStringLiteral("q=") + formEncoded(text));
}

QList<ListenLink> searchLinks(const ListenQuery &query, const QString &country, const SearchLinkHosts &hosts)
{
    const QString text = listenSearchText(query);
    return {
        {QStringLiteral("Apple Music"), appleMusicSearchLink(text, country, hosts)},
        {QStringLiteral("YouTube"),
         webLink(hosts.youtube, QStringLiteral("/results"),
                 QStringLiteral("search_query=") + formEncoded(text + QStringLiteral(" full album")))},
        {QStringLiteral("YouTube Music"), youtubeMusicSearchLink(text, hosts)},
        {QStringLiteral("Spotify"), webLink(hosts.spotify, QStringLiteral("/search/") + slashFreeSegment(text), {})},
    };
}

} // namespace quorvale
