/*
 * Resolves a location into a stack of pages and builds locations from a path and query values. The
 * path is split and decoded, then compared with the route table in order, and the first match
 * becomes the leaf page. From there the parent patterns are followed upwards, each adding a page
 * in front. Nothing is kept between calls.
 */
#include "app/routing/route_resolver.h"

#include <QUrl>
#include <QUrlQuery>

namespace quorvale {
namespace {

QStringList segmentsOf(const QString &path)
{
    // Splitting comes before decoding, so an encoded slash stays inside its segment:
    // "/collection/album/a%2Fb" gives "collection", "album" and "a/b". Empty parts are dropped, so
    // "/shelves/7/" equals "/shelves/7" and "/" gives an empty list.
    QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (QString &segment : segments)
        segment = QUrl::fromPercentEncoding(segment.toUtf8());
    return segments;
}

// Matches the whole path against one pattern, collecting its parameters.
bool matchPattern(const QString &pattern, const QStringList &segments, QVariantMap &params)
{
    const QStringList parts = pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() != segments.size())
        return false;
    // Collected apart and handed over only on success, so a pattern that fails halfway leaves
    // nothing in the caller's map.
    QVariantMap found;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i].startsWith(QLatin1Char(':')))
            found.insert(parts[i].mid(1), segments[i]);
        else if (parts[i] != segments[i])
            return false;
    }
    params = found;
    return true;
}

const RouteDef *firstMatch(const QStringList &segments, QVariantMap &params)
{
    for (const RouteDef &route : routeTable()) {
        if (matchPattern(route.pattern, segments, params))
            return &route;
    }
    return nullptr;
}

// An empty parent equals no pattern in the table and gives null, which is what ends the climb in
// resolve().
const RouteDef *routeByPattern(const QString &pattern)
{
    for (const RouteDef &route : routeTable()) {
        if (route.pattern == pattern)
            return &route;
    }
    return nullptr;
}

// The location an ancestor page shows: its own pattern with the child's path parameters filled in.
QString fillPattern(const QString &pattern, const QVariantMap &params)
{
    QStringList out;
    for (const QString &part : pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // Parameters were decoded when matched, so they are encoded again here; "a/b" returns to
        // "a%2Fb" and remains one segment.
        out << (part.startsWith(QLatin1Char(':'))
                    ? QString::fromUtf8(QUrl::toPercentEncoding(params.value(part.mid(1)).toString()))
                    : part);
    }
    return QLatin1Char('/') + out.join(QLatin1Char('/'));
}

RoutePage pageFor(const RouteDef &route, const QString &location, QVariantMap args)
{
    // Fixed arguments go in last and therefore win over a path or query argument of the same name.
    for (auto it = route.fixedArgs.cbegin(); it != route.fixedArgs.cend(); ++it)
        args.insert(it.key(), it.value());
    RoutePage page;
    page.location = location;
    page.pattern = route.pattern;
    page.screen = route.screen;
    page.args = std::move(args);
    page.placement = route.placement;
    page.branch = route.branch;
    page.modal = route.presentation == RoutePresentation::Modal;
    return page;
}

} // namespace

QString RouteResolver::pathOf(const QString &location)
{
    // A fragment is cut off as well: "/shelves/7?compartment=2#x" gives "/shelves/7".
    const QString path = location.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('#'), 0, 0);
    return path.isEmpty() ? QStringLiteral("/") : path;
}

QString RouteResolver::build(const QString &path, const QList<std::pair<QString, QString>> &query)
{
    QUrlQuery encoded;
    for (const auto &[key, value] : query) {
        // Encoding the value first keeps separators inside it from splitting the query: "a&b" is
        // written as "a%26b".
        if (!value.isEmpty())
            encoded.addQueryItem(key, QString::fromUtf8(QUrl::toPercentEncoding(value)));
    }
    return encoded.isEmpty() ? path : path + QLatin1Char('?') + encoded.query(QUrl::FullyEncoded);
}

bool RouteResolver::acceptsExtra(const RouteDef &route, const QVariant &extra)
{
    if (route.extraType.isEmpty() || !extra.isValid() || extra.isNull())
        return false;
    // A QObject is judged by its runtime class, since the type name of a pointer ends in an
    // asterisk. Comparing only the ending lets the table leave out the namespace.
    if (const QObject *object = extra.value<QObject *>())
        return QString::fromLatin1(object->metaObject()->className()).endsWith(route.extraType);
    return QString::fromLatin1(extra.metaType().name()).endsWith(route.extraType);
}

QList<RoutePage> RouteResolver::resolve(const QString &location, const QVariant &extra)
{
    const QString path = pathOf(location);
    QVariantMap params;
    const RouteDef *leaf = firstMatch(segmentsOf(path), params);
    if (!leaf)
        return {};

    const QUrlQuery query(QUrl(location).query(QUrl::FullyEncoded));
    QVariantMap args = params;
    // Absent keys are inserted as invalid values, so the screen still receives them:
    // "/shelves/7?compartment=2" gives shelfId "7", compartment "2" and an invalid copy.
    for (const QString &key : leaf->queryKeys) {
        args.insert(key, query.hasQueryItem(key) ? QVariant(query.queryItemValue(key, QUrl::FullyDecoded))
                                                 : QVariant());
    }
    if (!leaf->extraType.isEmpty())
        args.insert(QStringLiteral("extra"), acceptsExtra(*leaf, extra) ? extra : QVariant());

    QList<RoutePage> chain{pageFor(*leaf, location, args)};
    for (const RouteDef *parent = routeByPattern(leaf->parent); parent;
         parent = routeByPattern(parent->parent)) {
        QVariantMap parentArgs;
        for (auto it = params.cbegin(); it != params.cend(); ++it) {
            if (parent->pattern.contains(QLatin1Char(':') + it.key()))
                parentArgs.insert(it.key(), it.value());
        }
        // The leaf's query is not passed upwards; a parent gets its own query keys, all unset.
        for (const QString &key : parent->queryKeys)
            parentArgs.insert(key, QVariant());
        // Prepending puts the outermost page first: "/shelves/sorting/plan" gives "/shelves",
        // "/shelves/sorting", then the plan.
        chain.prepend(pageFor(*parent, fillPattern(parent->pattern, params), parentArgs));
    }
    return chain;
}

} // namespace quorvale
