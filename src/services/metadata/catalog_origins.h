#pragma once

#include <QUrl>

namespace quorvale {

// The public HTTPS origins of the online catalogues, the defaults of the clients' origin
// parameters (tests point the clients at a local stub instead).
struct CatalogOrigins {
    static QUrl discogsApi();
    static QUrl discogsSite();
    static QUrl musicBrainz(); // the web service lies under "/ws/2"
    static QUrl coverArtArchive();
};

} // namespace quorvale
