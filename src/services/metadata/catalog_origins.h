#pragma once

#include <QUrl>

namespace quorvale {

// The public HTTPS origins of the online catalogues and of the central bank's exchange rates, the
// defaults of the clients' origin parameters (tests point the clients at a local stub instead).
struct CatalogOrigins {
    static QUrl discogsApi();
    static QUrl discogsSite();
    static QUrl musicBrainz(); // the web service lies under "/ws/2"
    static QUrl coverArtArchive();
    static QUrl centralBank(); // the daily euro reference rates
};

} // namespace quorvale
