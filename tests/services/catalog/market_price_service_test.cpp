// Market prices of many editions in one run, through the catalogue service and the local stub.
#include "catalog_service_fixture.h"

#include "services/catalog/market_price_service.h"

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Gives editions a chosen Discogs id, sets what the stub answers for that id and reads the stored
// columns back, so a test can compare the counts a run reports with what reached the database.
struct MarketPriceServiceTest : CatalogServiceTest {
    // Passing no id makes an edition the service can't look up on Discogs. The title and artist
    // repeat what the release holds.
    MarketCandidate priced(std::optional<qint64> discogsId, const QString &title)
    {
        MetadataRelease r = release(title, {credit(QStringLiteral("The Lanterns"))});
        r.discogsReleaseId = discogsId;
        return {owned(r), title, QStringLiteral("The Lanterns")};
    }
    // The id is part of both paths, so editions in one run can be answered differently.
    void answerMarket(qint64 id, StubResponse suggestions, StubResponse stats)
    {
        stub.setDefault("GET", "/marketplace/price_suggestions/" + QByteArray::number(id), std::move(suggestions));
        stub.setDefault("GET", "/marketplace/stats/" + QByteArray::number(id), std::move(stats));
    }
    // Asks for one row per candidate, so the index in the result matches the index in the
    // candidates. Columns are joined by a bar: "NULL|NULL|1" is an edition without prices whose
    // check time is set.
    QStringList market(const QList<MarketCandidate> &candidates)
    {
        QStringList lines;
        for (const MarketCandidate &c : candidates)
            lines += rows(QStringLiteral("SELECT market_price, market_lowest, market_checked_at IS NOT NULL FROM editions WHERE id = ?"),
                          {c.editionId});
        return lines;
    }
    // Waits for the whole run, so lambdas that capture a test's locals by reference stay valid.
    // Progress reports are dropped, and tests look at the final progress in the result.
    BulkRefreshResult run(MarketPriceService &service, const QList<MarketCandidate> &candidates, CancelTest cancelled = [] { return false; })
    {
        return await(service.run(std::move(cancelled), candidates, [](const BulkRefreshProgress &) {}));
    }
};

} // namespace

TEST_F(MarketPriceServiceTest, EachEditionIsCountedPricedOrUnpricedAndItsCheckNoted)
{
    const QList<MarketCandidate> candidates{priced(1, QStringLiteral("Suggested")), priced(std::nullopt, QStringLiteral("Unknown")),
                                            priced(3, QStringLiteral("Nothing for sale")), priced(4, QStringLiteral("Gone"))};
    answerMarket(1, StubResponse::file(QStringLiteral("discogs/price_suggestions.json")), StubResponse::file(QStringLiteral("discogs/stats.json")));
    // Nothing for sale and an unknown release are both ordinary outcomes: they count as unpriced
    // and let the run go on.
    answerMarket(3, StubResponse::empty(404), StubResponse::json(R"({"num_for_sale": 0})"));
    answerMarket(4, StubResponse::empty(404), StubResponse::empty(404));
    MarketPriceService service(this->service(false), repo);
    EXPECT_TRUE(service.available());

    const BulkRefreshResult result = run(service, candidates);
    EXPECT_EQ(result.stop, BulkRefreshStop::finished);
    // Four editions in all, four done, one priced and three unpriced.
    EXPECT_EQ(result.progress, (BulkRefreshProgress{4, 4, 1, 3, std::nullopt}));
    const QStringList stored = market(candidates);
    ASSERT_EQ(stored.size(), 4);
    EXPECT_FALSE(stored.at(0).startsWith(QStringLiteral("NULL")));
    // The closing 1 shows that the check time is written even where no price was found, including
    // the edition without an id.
    EXPECT_EQ(stored.mid(1), (QStringList{"NULL|NULL|1", "NULL|NULL|1", "NULL|NULL|1"}));
}

TEST_F(MarketPriceServiceTest, NotNowEndsTheRunAndKeepsThePricesStoredBefore)
{
    struct Case {
        const char *name;
        StubResponse stats; // of the second edition
        BulkRefreshStop stop;
    };
    const QList<Case> cases{
        {"no connection", StubResponse::dropped(), BulkRefreshStop::offline},
        {"request limit", StubResponse::empty(429), BulkRefreshStop::rateLimited},
        {"access refused", StubResponse::empty(401), BulkRefreshStop::unauthorized},
    };
    // Incremented before use, so the first case has ids 11 and 12, the next 13 and 14. A braced
    // list is evaluated left to right, which makes id - 1 the first edition and id the second.
    int id = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<MarketCandidate> candidates{priced(++id, QStringLiteral("First")), priced(++id, QStringLiteral("Second"))};
        answerMarket(id - 1, StubResponse::file(QStringLiteral("discogs/price_suggestions.json")),
                     StubResponse::file(QStringLiteral("discogs/stats.json")));
        // A 404 for the suggestions doesn't end a run, as the test above shows, so the stop has to
        // come from the stats answer.
        answerMarket(id, StubResponse::empty(404), c.stats);
        MarketPriceService service(this->service(false), repo);
        const BulkRefreshResult result = run(service, candidates);
        EXPECT_EQ(result.stop, c.stop);
        // The edition at which the run stopped is counted neither as done nor as unpriced: two in
        // all, one done, one priced, none unpriced.
        EXPECT_EQ(result.progress, (BulkRefreshProgress{2, 1, 1, 0, std::nullopt}));
        EXPECT_TRUE(result.message.has_value());
        const QStringList stored = market(candidates);
        EXPECT_FALSE(stored.at(0).startsWith(QStringLiteral("NULL")));
        // The closing 0 means no check time was written, so an edition that got no real answer
        // isn't taken for a checked one.
        EXPECT_EQ(stored.at(1), QStringLiteral("NULL|NULL|0"));
    }

    // A cancelled run stops before the next edition.
    const QList<MarketCandidate> candidates{priced(++id, QStringLiteral("Kept")), priced(++id, QStringLiteral("Never asked"))};
    answerMarket(id - 1, StubResponse::file(QStringLiteral("discogs/price_suggestions.json")), StubResponse::file(QStringLiteral("discogs/stats.json")));
    MarketPriceService service(this->service(false), repo);
    int asked = 0;
    // Counts the requests and gives no answer of its own.
    stub.setHandler([&](const StubRequest &) -> std::optional<StubResponse> {
        ++asked;
        return std::nullopt;
    });
    // The condition turns true with the first request, yet one edition is done afterwards: an
    // edition already begun is finished, not dropped halfway.
    const BulkRefreshResult cancelled = run(service, candidates, [&] { return asked > 0; });
    EXPECT_EQ(cancelled.stop, BulkRefreshStop::cancelled);
    EXPECT_EQ(cancelled.progress.done, 1);
    EXPECT_EQ(market(candidates).at(1), QStringLiteral("NULL|NULL|0"));

    // Without a Discogs token the first edition already ends the run.
    MarketPriceService withoutToken(this->service(false, MetadataProviders{musicBrainzClient}), repo);
    EXPECT_FALSE(withoutToken.available());
    const BulkRefreshResult refused = run(withoutToken, candidates);
    // A missing token ends with the same stop value as a 401 answer.
    EXPECT_EQ(refused.stop, BulkRefreshStop::unauthorized);
    EXPECT_EQ(refused.progress.done, 0);
    EXPECT_EQ(refused.message, QStringLiteral("Market prices need a Discogs token (Settings → Metadata & recognition)"));
}
