// The adopt page: the store price against the market value, the copy "Buy" adds, medium and
// format, and the page's model over a real scan session.
#include "features/scan/adopt_content.h"
#include "features/scan/adopt_model.h"

#include "services/scan/scan_fixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Unlike a fetched price this one has no check time; the comparison below depends only on amounts
// and currency.
MarketPrice market(std::optional<double> suggested, std::optional<double> lowest, QString currency = "EUR")
{
    MarketPrice p;
    p.price = suggested;
    p.lowest = lowest;
    p.currency = std::move(currency);
    return p;
}

// Adds a vinyl scan session to the scan fixture, together with a helper that takes it to the point
// where the adopt page opens.
class AdoptTest : public ScanFixture {
protected:
    ScanSession session{services(), MediaType::vinyl};

    // The session with a loaded release, as the result screen leaves it.
    void select(const MetadataRelease &release)
    {
        // The candidate is filed under id 77 whatever release is passed, and the fake catalogue
        // returns that release for this id. A release may therefore carry another id of its own,
        // as the one with 78 does further down.
        IdentifiedCandidate chosen;
        chosen.candidate.source = MetadataSource::discogs;
        chosen.candidate.id = QStringLiteral("77");
        chosen.candidate.title = release.title;
        chosen.candidate.artist = release.artistDisplay();
        chosen.candidate.mediaType = release.mediaType;
        discogs->releases.insert(QStringLiteral("77"), release);
        await(session.selectCandidate(chosen));
        ASSERT_TRUE(session.state().release);
        // The market price loads after the release. Waiting for it keeps a late state change from
        // landing in the middle of a test.
        waitFor([&] { return !session.state().marketLoading; });
    }
};

} // namespace

TEST_F(AdoptTest, TheStorePriceAgainstTheMarketValue)
{
    // The comparison takes no localisation argument, so its texts follow the global language,
    // which has to be set first.
    setCurrentL10n(lookupAppLocalizations(QStringLiteral("en")));
    const ExchangeRates rates("2026-03-14", QDateTime(), {{"USD", 2.0}});
    struct Case {
        const char *name;
        QString typed;
        std::optional<MarketPrice> market;
        const ExchangeRates *rates;
        std::optional<PriceComparison> expected;
    };
    // The typed text is parsed first, and an empty or unreadable one gives no comparison. The
    // market price is then converted where needed: 20 USD / 2.0 = 10 EUR, so 12 typed is €2 above.
    // With only a lowest offer of 15, 12 typed is €3 below.
    const QList<Case> cases{
        {"empty field", "", market(20, 15), &rates, std::nullopt},
        {"not a number", "abc", market(20, 15), &rates, std::nullopt},
        {"no market price", "20", std::nullopt, &rates, std::nullopt},
        {"0.4 above", "20.4", market(20, 15), &rates, PriceComparison{true, "Close to market value"}},
        {"above", "23", market(20, 15), &rates, PriceComparison{false, "€3 above market value"}},
        {"below the lowest when nothing is suggested", "12", market(std::nullopt, 15), &rates,
         PriceComparison{true, "€3 below market value"}},
        {"another currency, converted (20 USD = 10 EUR)", "12", market(20, 15, "USD"), &rates,
         PriceComparison{false, "€2 above market value"}},
        {"another currency without rates", "12", market(20, 15, "USD"), nullptr, std::nullopt},
        {"a currency the rates lack", "12", market(20, 15, "THB"), &rates, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(storePriceComparison(c.typed, c.market, QStringLiteral("EUR"), c.rates), c.expected);
    }
}

TEST_F(AdoptTest, SaveKeyMediumFormatAndTheBoughtCopy)
{
    struct KeyCase {
        bool release, store, busy, active;
    };
    // The save key needs a release and is off in store mode, where buying takes its place, and
    // while an action is running.
    for (const KeyCase &c : QList<KeyCase>{{true, false, false, true}, {false, false, false, false},
                                           {true, true, false, false}, {true, false, true, false}}) {
        SCOPED_TRACE(QString("release %1 store %2 busy %3").arg(c.release).arg(c.store).arg(c.busy).toStdString());
        EXPECT_EQ(adoptSaveKeyActive(c.release, c.store, c.busy), c.active);
    }

    MetadataRelease single = fetched(QStringLiteral("Harbour Lights"));
    single.format = ReleaseFormat::inch7;
    // Changing the medium replaces a format that belongs to the old one with the first format of
    // the new medium.
    const MetadataRelease cd = onMedium(single, MediaType::cd);
    EXPECT_EQ(cd.mediaType, MediaType::cd);
    EXPECT_EQ(cd.format, releaseFormatsForMedia(MediaType::cd).first());
    EXPECT_EQ(onMedium(single, MediaType::vinyl), single); // the same medium keeps its format
    MetadataRelease stray = single;
    stray.format = ReleaseFormat::cd; // a format of the other medium
    // A format that does not fit the medium is shown as LP for this vinyl release, while a fitting
    // one such as the 7-inch is shown as it is.
    EXPECT_EQ(shownFormat(stray), ReleaseFormat::lp);
    EXPECT_EQ(shownFormat(single), ReleaseFormat::inch7);

    // An empty price field means the price is unknown, not zero. Currency and date are still
    // filled in, with the date at midnight local time.
    const CopyDraft empty = boughtCopy(QString(), QStringLiteral("CHF"), QDate(2026, 12, 17));
    EXPECT_EQ(empty.purchasePrice, std::nullopt);
    EXPECT_EQ(empty.currency, "CHF");
    EXPECT_EQ(empty.purchaseDate, QDateTime(QDate(2026, 12, 17), QTime(0, 0)));
    EXPECT_EQ(empty.compartmentId, std::nullopt);
    EXPECT_EQ(empty.mediaCondition, std::nullopt);
    EXPECT_EQ(boughtCopy(QStringLiteral("12.50"), QStringLiteral("EUR"), QDate(2026, 12, 17)).purchasePrice, 12.5);

    MetadataRelease r = fetched(QStringLiteral("Harbour Lights"));
    r.year = 1987;
    r.label = QStringLiteral("Amiga");
    r.country = QStringLiteral("DE");
    // Year, label and country are joined in this order with a middle dot.
    EXPECT_EQ(adoptFactLine(r), "1987 · Amiga · DE");
}

TEST_F(AdoptTest, TheModelSwitchesMediaSavesAndBuysThroughTheSession)
{
    AdoptModel model;
    // Attached before the session is set, so the format list is also checked while it fills,
    // changes and empties.
    QAbstractItemModelTester formatRowsCheck(model.formatChoices(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setSession(&session);
    // Without a release the model reports empty values, and its commands can be called without
    // effect.
    EXPECT_FALSE(model.hasRelease());
    EXPECT_FALSE(model.release().present);
    EXPECT_EQ(model.formatChoices()->rowCount(), 0);
    EXPECT_FALSE(model.saveKeyActive());
    model.saveKey(); // nothing selected: nothing happens
    EXPECT_EQ(count("SELECT COUNT(*) FROM copies"), 0);

    select(fetched(QStringLiteral("Harbour Lights"), MediaType::vinyl, 77));
    EXPECT_TRUE(model.saveKeyActive());
    EXPECT_EQ(model.medium(), "vinyl");
    EXPECT_TRUE(model.release().present);
    EXPECT_EQ(model.release().title, "Harbour Lights");
    // The choices are the formats of the current medium, so their number follows the medium and
    // not the release.
    EXPECT_EQ(model.formatChoices()->rowCount(), releaseFormatsForMedia(MediaType::vinyl).size());

    // CD switches the format to the first CD format, and the choice lists only CD formats.
    model.chooseMedium(QStringLiteral("cd"));
    EXPECT_EQ(session.state().release->mediaType, MediaType::cd);
    EXPECT_EQ(session.state().release->format, releaseFormatsForMedia(MediaType::cd).first());
    EXPECT_EQ(model.formatChoices()->rowCount(), releaseFormatsForMedia(MediaType::cd).size());
    EXPECT_EQ(model.formatIndex(), 0);
    // The format is checked against the current medium, so a stale choice from the vinyl list
    // cannot give a CD an LP format.
    model.chooseFormat(QStringLiteral("lp")); // not a CD format: refused
    EXPECT_EQ(session.state().release->format, releaseFormatsForMedia(MediaType::cd).first());

    // Saving adds the copy; the session is reset and the page is told where to go.
    QSignalSpy saved(&model, &AdoptModel::saved);
    model.saveKey();
    // Saving runs asynchronously. The wait keeps the event loop running for up to five seconds,
    // and the checks below make sense only after the signal.
    ASSERT_TRUE(saved.wait(5000));
    EXPECT_EQ(count("SELECT COUNT(*) FROM copies"), 1);
    // The reset also empties the model, which follows the session and keeps no release of its own.
    EXPECT_FALSE(session.state().release);
    EXPECT_FALSE(model.saveKeyActive());
    EXPECT_EQ(model.formatChoices()->rowCount(), 0) << "no release, no formats";

    // In store mode the save command does nothing; Buy with an empty price adds a copy bought today.
    session.reset(true);
    // Release 78 differs from the one saved above, so the query at the end finds only the bought
    // copy.
    select(fetched(QStringLiteral("Night Ferry"), MediaType::vinyl, 78));
    EXPECT_FALSE(model.saveKeyActive());
    model.saveKey();
    QSignalSpy bought(&model, &AdoptModel::bought);
    model.buy();
    ASSERT_TRUE(bought.wait(5000));
    // After buying, the session stays in store mode, ready for the next record.
    EXPECT_TRUE(session.state().storeMode);
    const QStringList rows = this->rows(
        "SELECT c.purchase_price IS NULL, c.currency, c.purchase_date IS NOT NULL, c.compartment_id IS NULL "
        "FROM copies c JOIN editions e ON e.id = c.edition_id WHERE e.discogs_release_id = 78");
    // The columns are joined with a bar and the tests in SQL yield 1 when true: no price, currency
    // EUR, a purchase date, no compartment.
    EXPECT_EQ(rows, QStringList({"1|EUR|1|1"}));
}
