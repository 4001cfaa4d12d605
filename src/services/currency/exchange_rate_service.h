#pragma once

#include "domain/exchange_rates.h"
#include "services/metadata/rate_limiter.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace quorvale {

class AppDatabase;

// The central bank's euro reference rates, fetched at most once a day and kept in a local
// setting. Never fails: stale rates are better than none, and none means prices are shown in the
// currency they were stored in.
class ExchangeRateService {
public:
    using Clock = std::function<QDateTime()>;

    ExchangeRateService(std::shared_ptr<QNetworkAccessManager> http, std::shared_ptr<AppDatabase> db, Clock now = {},
                        QUrl origin = {});

    // The cached rates while they are younger than a day, else freshly fetched ones, else the
    // cached ones however old, else none.
    QCoro::Task<std::optional<ExchangeRates>> rates();

    static inline const QString cacheKey = QStringLiteral("cache.exchangeRates");
    static inline const QString ratesPath = QStringLiteral("/stats/eurofxref/eurofxref-daily.xml");
    static constexpr qint64 maxAgeMs = 24LL * 60 * 60 * 1000;
    static constexpr Milliseconds timeout{15000};

private:
    QCoro::Task<std::optional<ExchangeRates>> cached();
    QCoro::Task<std::optional<ExchangeRates>> fetched(QDateTime now);

    std::shared_ptr<QNetworkAccessManager> _http;
    std::shared_ptr<AppDatabase> _db;
    Clock _now;
    QUrl _origin;
};

} // namespace quorvale
