#pragma once

#include "services/listen/listen_models.h"

#include <QMap>

#include <optional>

namespace quorvale {

// Deciding without a shared identifier whether an album or track of another catalogue is the one
// of the record. Pure functions of their arguments.

// The comparable core of an album title: bracketed notes and a trailing edition note
// (" - 2004 Remaster") removed, then folded.
QString coreTitle(const QString &title);

// How well a candidate album fits the query, from 0.555 up to 1.05; none when the core titles or
// the artists are too far apart. An empty query artist accepts any artist.
std::optional<double> albumMatchScore(const ListenQuery &query, const QString &artist, const QString &title);

// Assigns candidate tracks to tracklist lines, each at most once on either side, best title
// similarity first; a track's number only breaks near-ties (a reprise goes to the nearer line).
// Keys are indexes into `wanted`.
QMap<int, ListenTrack> matchTracks(const QList<WantedTrack> &wanted, const QList<ListenTrack> &candidates);

// The public web addresses of the linked services.
struct SearchLinkHosts {
    QString appleMusic = QStringLiteral("music.apple.com");
    QString youtube = QStringLiteral("www.youtube.com");
    QString youtubeMusic = QStringLiteral("music.youtube.com");
    QString spotify = QStringLiteral("open.spotify.com");
    QString amazonMusic = QStringLiteral("music.amazon.com");
};

// What the links search for: the artist and the title, each only when it is not blank, joined by
// one blank (kept untrimmed).
QString listenSearchText(const ListenQuery &query);

// Address parts: a form-encoded query value (a blank becomes "+"), a percent-encoded path segment,
// a segment in which every "/" became a blank (so that it stays one segment), and an https address.
QString formEncoded(const QString &value);
QString pathEncoded(const QString &segment);
QString slashFreeSegment(QString text);
QString webLink(const QString &host, const QString &path, const QString &query = {});

// The searches of the store in the country's storefront and of the music video service.
QString appleMusicSearchLink(const QString &text, const QString &country, const SearchLinkHosts &hosts);
QString youtubeMusicSearchLink(const QString &text, const SearchLinkHosts &hosts);

// The four search links of the listen sheet; `country` is the store country (two letters).
QList<ListenLink> searchLinks(const ListenQuery &query, const QString &country,
                              const SearchLinkHosts &hosts = SearchLinkHosts());

} // namespace quorvale
