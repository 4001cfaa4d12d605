/*
 * Serves euro reference rates from a setting in the database and goes to the network only when
 * those are missing, unreadable or out of date. rates() asks cached() first and then fetched(),
 * which also writes new rates back for the next call. Both helpers turn a std::exception into
 * none, so rates() only has to choose between their results.
 */
#include "services/currency/exchange_rate_service.h"

#include "data/db/app_database.h"
#include "services/metadata/catalog_origins.h"
#include "services/metadata/http_exchange.h"

#include <QNetworkAccessManager>

namespace quorvale {

// An empty clock means the system time in UTC, and an empty origin means the central bank's
// address.
ExchangeRateService::ExchangeRateService(std::shared_ptr<QNetworkAccessManager> http, std::shared_ptr<AppDatabase> db,
                                         Clock now, QUrl origin)
    : _http(std::move(http)), _db(std::move(db)),
      _now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTimeUtc(); })),
      _origin(origin.isEmpty() ? CatalogOrigins::centralBank() : std::move(origin))
{
}

QCoro::Task<std::optional<ExchangeRates>> ExchangeRateService::rates()
{
    auto reading = cached();
    const std::optional<ExchangeRates> kept = co_await std::move(reading);
    const QDateTime now = _now();
    // A fetch time after now means the clock was set back: the age is unknown, so fetch again.
    if (kept) {
        const qint64 age = kept->fetchedAt().msecsTo(now);
        // Rates fetched 23 hours ago (82,800,000 ms) are returned as they are; at exactly 24 hours
        // (86,400,000 ms) the test fails and a fetch follows.
        if (age >= 0 && age < maxAgeMs)
            co_return kept;
    }
    auto fetching = fetched(now);
    const std::optional<ExchangeRates> fresh = co_await std::move(fetching);
    co_return fresh ? fresh : kept;
}

QCoro::Task<std::optional<ExchangeRates>> ExchangeRateService::cached()
{
    try {
        auto reading = _db->getSetting(cacheKey);
        const std::optional<QString> text = co_await std::move(reading);
        co_return ExchangeRates::fromJson(text.value_or(QString()));
    } catch (const std::exception &) {
        // An unreadable cache is no cache.
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<ExchangeRates>> ExchangeRateService::fetched(QDateTime now)
{
    try {
        HttpRequest request;
        // ratesPath begins with a slash, so it replaces any path the origin has.
        request.url = _origin.resolved(QUrl(ratesPath));
        request.timeout = timeout;
        auto asking = exchange(_http, std::move(request));
        const HttpAnswer answer = co_await std::move(asking);
        if (answer.status != 200)
            co_return std::nullopt;
        std::optional<ExchangeRates> rates = ExchangeRates::parseEcb(QString::fromUtf8(answer.body), now);
        if (!rates)
            co_return std::nullopt;
        // Reached only after status 200 and a successful parse, so a bad answer leaves the earlier
        // setting untouched.
        auto storing = _db->setSetting(cacheKey, rates->toJson());
        co_await std::move(storing);
        co_return rates;
    } catch (const std::exception &) {
        // No connection, a time-out or a failed write: the cached rates stand.
    }
    co_return std::nullopt;
}

} // namespace quorvale
