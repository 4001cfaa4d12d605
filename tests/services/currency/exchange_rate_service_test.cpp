// Exchange rates: a day's cache in a local setting, the central bank's file, and never a failure.
#include "services/currency/exchange_rate_service.h"

#include "data/db/app_database.h"

#include "support/await.h"
#include "support/http/catalog_stub.h"
#include "support/test_folder.h"

#include <QNetworkAccessManager>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;
using namespace std::chrono_literals;

namespace {

// Rates are given per euro. The day stands on the middle Cube and the currencies on those inside
// it; two currencies are enough to test a conversion between them.
const QByteArray ratesFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<gesmes:Envelope xmlns:gesmes="http://www.gesmes.org/xml/2002-08-01" xmlns="http://www.ecb.int/vocabulary/2002-08-01/eurofxref">
  <gesmes:subject>Reference rates</gesmes:subject>
  <Cube>
    <Cube time="2024-05-17">
      <Cube currency="USD" rate="1.0871"/>
      <Cube currency="JPY" rate="169.36"/>
    </Cube>
  </Cube>
</gesmes:Envelope>
)";

// The day after the file's date, so that the day of the rates and the time of their fetch can't be
// confused.
const QDateTime noon = QDateTime(QDate(2024, 5, 18), QTime(12, 0), Qt::UTC);

// Works on a real database file and a local stub in place of the bank. The folder is declared
// before the database, so it is created first and destroyed last.
struct ExchangeRateServiceTest : ::testing::Test {
    TestFolder folder;
    std::shared_ptr<AppDatabase> db = AppDatabase::open(folder.file(QStringLiteral("quorvale.sqlite")));
    std::shared_ptr<QNetworkAccessManager> http = std::make_shared<QNetworkAccessManager>();
    CatalogStub bank;
    QDateTime now = noon;

    // Returns a new service on every call, so what one call leaves for the next is what it stored
    // in the database. The clock is read through the lambda when the service asks, not when it is
    // built.
    ExchangeRateService service(QUrl origin = {})
    {
        return ExchangeRateService(http, db, [this] { return now; }, origin.isEmpty() ? bank.origin() : origin);
    }
    // Rates fetched some time before now, stored as the cache.
    ExchangeRates cache(std::chrono::minutes age)
    {
        // A negative age puts the fetch in the future. Day and rate differ from those in
        // ratesFile, so a result shows which source it came from.
        ExchangeRates rates(QStringLiteral("2024-05-16"), now.addSecs(-std::chrono::duration_cast<std::chrono::seconds>(age).count()),
                            {{QStringLiteral("USD"), 1.08}});
        await(db->setSetting(ExchangeRateService::cacheKey, rates.toJson()));
        return rates;
    }
    std::optional<QString> stored() { return await(db->getSetting(ExchangeRateService::cacheKey)); }
    qsizetype asked() const { return bank.requestsTo(ExchangeRateService::ratesPath.toUtf8()).size(); }
};

// An address where nothing listens.
QUrl closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    // The port has to be read before closing, because a server that isn't listening reports 0.
    const quint16 port = server.serverPort();
    server.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

} // namespace

TEST_F(ExchangeRateServiceTest, CachedRatesServeForADayFromTheirFetch)
{
    bank.setDefault("GET", ExchangeRateService::ratesPath.toUtf8(), StubResponse::json(ratesFile));
    struct Case {
        const char *name;
        std::chrono::minutes age;
        bool fetched;
    };
    // Cached rates serve while their age is under 24 hours; at exactly 24 hours they are fetched
    // again.
    const QList<Case> cases{
        {"23 hours old", 23h, false},
        {"a minute short of a day", 24h - 1min, false},
        {"a day old", 24h, true},
        {"25 hours old", 25h, true},
        {"fetched in the future (a clock set back)", -1h, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the requests of the case before, so that asked() counts this case alone.
        bank.clearRequests();
        const ExchangeRates cached = cache(c.age);
        const std::optional<ExchangeRates> rates = await(service().rates());
        ASSERT_TRUE(rates.has_value());
        EXPECT_EQ(asked(), c.fetched ? 1 : 0);
        if (!c.fetched) {
            EXPECT_EQ(*rates, cached);
            continue;
        }
        EXPECT_EQ(rates->day(), QStringLiteral("2024-05-17"));
        EXPECT_EQ(rates->fetchedAt(), now);
        // 1.0871 dollars divided by 1.0871 is exactly one euro, which is 169.36 yen, so an exact
        // comparison holds.
        EXPECT_EQ(rates->convert(QStringLiteral("USD"), QStringLiteral("JPY"), 1.0871), 169.36);
        EXPECT_EQ(stored(), rates->toJson());
    }
}

TEST_F(ExchangeRateServiceTest, WithoutUsableAnswerTheCachedRatesStandHoweverOld)
{
    struct Case {
        const char *name;
        std::optional<StubResponse> answer; // none: nothing listens
    };
    const QList<Case> cases{
        {"no connection", std::nullopt},
        {"a dropped connection", StubResponse::dropped()},
        {"an error status", StubResponse::empty(503)},
        {"a file without any rate", StubResponse::json("<Cube><Cube time=\"2024-05-17\"/></Cube>")},
        {"not a rates file at all", StubResponse::json("<html>maintenance</html>")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without an answer the bank isn't set up at all and the service is pointed at a closed
        // port instead.
        if (c.answer)
            bank.setDefault("GET", ExchangeRateService::ratesPath.toUtf8(), *c.answer);
        const QUrl origin = c.answer ? bank.origin() : closedPort();

        // Removes the setting, so the first half of the case has nothing to fall back on.
        await(db->setSetting(ExchangeRateService::cacheKey, std::nullopt));
        EXPECT_EQ(await(service(origin).rates()), std::nullopt);
        // A failed fetch must not leave an empty entry behind.
        EXPECT_EQ(stored(), std::nullopt);

        const ExchangeRates old = cache(30 * 24h);
        EXPECT_EQ(await(service(origin).rates()), old);
        // The stored fetch time isn't renewed by the failure, so the rates still count as old and
        // the next call tries the bank again.
        EXPECT_EQ(stored(), old.toJson());
    }
    // A broken cache is no cache.
    await(db->setSetting(ExchangeRateService::cacheKey, QStringLiteral("{not json")));
    EXPECT_EQ(await(service(closedPort()).rates()), std::nullopt);
}
