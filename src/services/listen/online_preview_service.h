#pragma once

#include "services/listen/listen_models.h"
#include "services/metadata/json_fields.h"
#include "services/metadata/rate_limiter.h"

#include <QCoroTask>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace quorvale {

namespace online_preview_detail {
struct Context;
}

// Where and how the preview service is asked. Tests point it at a local stub and give the limiter
// a test clock.
struct OnlinePreviewOptions {
    QUrl origin = QUrl(QStringLiteral("https://itunes.apple.com"));
    ClockFunction clock;                // the limiter's; the steady clock when empty
    WaitFunction wait;                  // the limiter's pauses; a timer when empty
    Milliseconds timeout{12000};        // one whole request and answer
};

// Finds an album with 30-second previews in the store's public search and lookup service: first
// by the query's barcode (the same release), else by a text search scored like the library's
// albums. Requests run one at a time, 300 ms apart; every answer, misses included, is kept per
// query for the life of the service. Failures are MetadataExceptions with texts for the user.
class OnlinePreviewService {
public:
    static constexpr Milliseconds interval{300};

    OnlinePreviewService(std::shared_ptr<QNetworkAccessManager> http, QString userAgent, QString country,
                         OnlinePreviewOptions options = {});

    // The album with at least one preview, or none.
    QCoro::Task<std::optional<ListenAlbum>> find(ListenQuery query);

    // The search itself, uncached: barcode lookups, then the scored text search.
    QCoro::Task<std::optional<ListenAlbum>> appleMusic(ListenQuery query) const;
    // One GET below the origin: the answer's object (an answer that is JSON but no object reads as
    // an empty object).
    QCoro::Task<Json> _get(QString path, QList<std::pair<QString, QString>> query) const;

    const QString &country() const;

    // The forms a barcode is looked up in: the normalised code, then its 12-digit form when it is a
    // 13-digit code with a leading 0. Empty when it does not normalise.
    static QStringList _barcodes(const std::optional<QString> &barcode);
    // The album of a lookup answer, its songs sorted by disc and number; none without a collection.
    static std::optional<ListenAlbum> _itunesAlbum(const Json &answer, bool exact);

private:
    // Calls may outlive the service (it is replaced when the country changes): they hold this.
    std::shared_ptr<online_preview_detail::Context> _context;
};

} // namespace quorvale
