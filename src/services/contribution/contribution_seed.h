#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

namespace quorvale {

struct EditionDetail;

// The seed form of the MusicBrainz release editor: field names and values in the order posted.
using ReleaseSeed = QList<std::pair<QString, QString>>;

// Where MusicBrainz sends the browser after the release was submitted. Nothing listens there: the
// web flow recognises the address and never loads it.
QString contributionRedirectAddress();
// True when the address's text starts with the redirect address.
bool isContributionRedirect(const QUrl &url);
// The new release's id from the redirect ("release_mbid"), only in MusicBrainz's own lower-case
// form; anything else gives none.
std::optional<QString> releaseMbidFrom(const QUrl &url);

// Two-letter release country of a typed country: codes as they are ("UK" is "GB"), else an English
// or German country name; none for anything else.
std::optional<QString> isoCountry(const std::optional<QString> &country);

// The editor's seed for an edition: release, artists, event, label, barcode and tracks in mediums.
ReleaseSeed releaseSeed(const EditionDetail &detail);

} // namespace quorvale
