/*
 * Turns a choice of streaming services into comma-separated text and back, and builds the address
 * that opens a query in one of them. The table of names is indexed by the enum's value, while
 * all() fixes the order in which format() writes. Since parse() compares against the same name()
 * texts, it reads back whatever format() wrote as the same set.
 */
#include "services/listen/streaming_service.h"

#include <array>

namespace quorvale::streaming_service {
namespace {
struct Info {
    const char *name;
    const char *label;
};
// The rows stand in the enum's order because name() and label() index by the enum value. A new
// service needs its row here, its place in all() and its case in link().
constexpr std::array<Info, 4> infos{{
    {"appleMusic", "Apple Music"},
    {"spotify", "Spotify"},
    {"amazonMusic", "Amazon Music"},
    {"youtubeMusic", "YouTube Music"},
}};
} // namespace

QList<StreamingService> all()
{
    return {StreamingService::appleMusic, StreamingService::spotify, StreamingService::amazonMusic,
            StreamingService::youtubeMusic};
}

QString name(StreamingService service)
{
    return QString::fromLatin1(infos[size_t(service)].name);
}

QString label(StreamingService service)
{
    return QString::fromLatin1(infos[size_t(service)].label);
}

QString format(const StreamingServiceSet &services)
{
    QStringList names;
    for (StreamingService service : all())
        if (services.contains(service))
            names << name(service);
    return names.join(QLatin1Char(','));
}

StreamingServiceSet parse(const std::optional<QString> &text)
{
    StreamingServiceSet found;
    if (text) {
        for (const QString &part : text->split(QLatin1Char(','))) {
            for (StreamingService service : all())
                if (part.trimmed() == name(service) && !found.contains(service))
                    found << service;
        }
    }
    return found;
}

bool sameSet(const StreamingServiceSet &a, const StreamingServiceSet &b)
{
    // format() drops the lists' own order: {spotify, appleMusic} and {appleMusic, spotify} both
    // become "appleMusic,spotify".
    return format(a) == format(b);
}

QString link(StreamingService service, const ListenQuery &query, const std::optional<QString> &appleMusicUrl,
             const QString &country, const SearchLinkHosts &hosts)
{
    const QString text = listenSearchText(query);
    switch (service) {
    case StreamingService::appleMusic:
        return appleMusicUrl && !appleMusicUrl->isEmpty() ? *appleMusicUrl : appleMusicSearchLink(text, country, hosts);
    case StreamingService::spotify:
        return webLink(hosts.spotify, QStringLiteral("/search/") + slashFreeSegment(text));
    case StreamingService::amazonMusic:
        return webLink(hosts.amazonMusic, QStringLiteral("/search/") + slashFreeSegment(text));
    case StreamingService::youtubeMusic:
        return youtubeMusicSearchLink(text, hosts);
    }
    return {};
}

} // namespace quorvale::streaming_service
