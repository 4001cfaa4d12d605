/*
 * Covers a sale list from loading to export: load turns edition ids into ordered SaleItems, and
 * prices, text lines and CSV rows are worked out from such items together with SaleOptions. The
 * pricing tests build their items by hand and need no collection. The loading tests fill a
 * SaleCollection, whose clock they can move. Tests on SaleTest depend on the current language,
 * which the CSV test switches to German before it formats anything.
 */
#include "sale_fixture.h"

#include "services/sale/sale_pdf.h"
#include "support/await.h"

#include <QImage>

namespace quorvale::test {
namespace {

// Rates of one day: 1 EUR = 1.25 USD = 160 JPY; no rate for GBP.
ExchangeRates dayRates()
{
    // Rates count units per euro: 12.5 USD divided by 1.25 are 10 EUR, and 8 EUR times 1.25 are 10
    // USD.
    return ExchangeRates(QStringLiteral("2024-05-02"), QDateTime::fromMSecsSinceEpoch(0),
                         {{QStringLiteral("USD"), 1.25}, {QStringLiteral("JPY"), 160.0}});
}

// Leaves checkedAt unset, which is enough for pricing an item directly. A price that is stored and
// loaded again needs the time, since load judges its age.
MarketPrice market(std::optional<double> price, std::optional<double> lowest, const QString &currency = QStringLiteral("EUR"))
{
    MarketPrice result;
    result.price = price;
    result.lowest = lowest;
    result.currency = currency;
    return result;
}

// One row of the price table: the item's own prices, the options, and the two results, which are
// checked separately. An empty result means that no amount may be shown, not zero.
struct PriceCase {
    const char *name;
    SalePriceBasis basis;
    std::optional<double> purchase;
    // Without a value the purchase price counts as euros.
    std::optional<QString> purchaseCurrency;
    std::optional<MarketPrice> market;
    // In percent, added to the base price; negative values lower it.
    int adjustment;
    bool roundToHalf;
    QString currency;
    bool withRates;
    std::optional<double> expected;
    std::optional<double> expectedMarketValue;
};

TEST(SalePrices, FollowBasisAdjustmentRoundingMinimumAndCurrencies)
{
    const QString eur = QStringLiteral("EUR");
    const QString usd = QStringLiteral("USD");
    constexpr std::nullopt_t none = std::nullopt;
    // Order of the steps: convert, adjust, round, then raise to the minimum. 8.37 plus 20 % is
    // 10.044, which becomes 10.0 in halves or 10.04 in cents. 10.25 lies midway between two halves
    // and goes up to 10.5. 0.3 less 30 % is 0.21 and is lifted to 0.5, whereas a base of zero
    // gives no price at all. 3200 JPY / 160 = 20 EUR, less 10 % = 18.
    const PriceCase cases[] = {
        {"purchase +20 % to half", SalePriceBasis::purchase, 8.37, none, none, 20, true, eur, false, 10.0, none},
        {"purchase +20 % to cents", SalePriceBasis::purchase, 8.37, none, none, 20, false, eur, false, 10.04, none},
        {"halves round away from zero", SalePriceBasis::purchase, 10.25, eur, none, 0, true, eur, false, 10.5, none},
        {"minimum of 0.5", SalePriceBasis::market, none, none, market(0.3, none), -30, true, eur, false, 0.5, 0.3},
        {"minimum also without rounding", SalePriceBasis::market, none, none, market(0.3, none), -30, false, eur, false, 0.5, 0.3},
        {"zero base gives no price", SalePriceBasis::market, none, none, market(0.0, none), 20, true, eur, false, none, 0.0},
        {"no market price", SalePriceBasis::market, 12.0, none, none, 0, true, eur, false, none, none},
        {"lowest price without suggestion", SalePriceBasis::market, none, none, market(none, 7.2), 0, false, eur, false, 7.2, 7.2},
        {"market in dollars with rates", SalePriceBasis::market, none, none, market(12.5, none, usd), 0, false, eur, true, 10.0, 10.0},
        {"market in dollars without rates", SalePriceBasis::market, none, none, market(12.5, none, usd), 0, false, eur, false, none, none},
        {"market in an unknown currency", SalePriceBasis::market, none, none, market(12.5, none, QStringLiteral("GBP")), 0, false, eur, true, none, none},
        {"purchase in euros shown in dollars", SalePriceBasis::purchase, 8.0, none, none, 0, false, usd, true, 10.0, none},
        {"purchase in euros, dollars, no rates", SalePriceBasis::purchase, 8.0, none, none, 0, false, usd, false, none, none},
        {"purchase in yen shown in euros", SalePriceBasis::purchase, 3200.0, QStringLiteral("JPY"), none, -10, true, eur, true, 18.0, none},
        {"same currency needs no rates", SalePriceBasis::purchase, 15.0, usd, none, 10, true, usd, false, 16.5, none},
        {"no basis", SalePriceBasis::none, 8.37, none, market(20.0, none), 0, true, eur, true, none, 20.0},
    };
    for (const PriceCase &c : cases) {
        SaleItem item;
        item.purchasePrice = c.purchase;
        item.purchaseCurrency = c.purchaseCurrency;
        item.market = c.market;
        SaleOptions options;
        options.basis = c.basis;
        options.adjustment = c.adjustment;
        options.roundToHalf = c.roundToHalf;
        options.currency = c.currency;
        // Otherwise the options keep their default, with which amounts in another currency have no
        // result.
        if (c.withRates)
            options.rates = dayRates();
        const auto price = SaleExportService::salePrice(item, options);
        // Checked first and fatally, because both optionals are dereferenced below.
        ASSERT_EQ(price.has_value(), c.expected.has_value()) << c.name;
        if (price) {
            // Amounts such as 10.04 have no exact binary form, so a tiny difference is allowed.
            EXPECT_NEAR(*price, *c.expected, 1e-9) << c.name;
        }
        // The market value is converted but not adjusted, rounded or raised to the minimum: 0.3
        // stays 0.3 where the price is 0.5. It is also present without a price basis.
        const auto value = SaleExportService::saleMarketValue(item, options);
        ASSERT_EQ(value.has_value(), c.expectedMarketValue.has_value()) << c.name;
        if (value) {
            EXPECT_NEAR(*value, *c.expectedMarketValue, 1e-9) << c.name;
        }
    }
}

TEST(SalePrices, RatesAreNeededOnlyForAnotherCurrency)
{
    SaleItem euros;
    euros.purchasePrice = 5;
    SaleItem dollars;
    dollars.market = market(3.0, std::nullopt, QStringLiteral("USD"));
    // The item has no purchase currency and therefore counts as euros.
    EXPECT_FALSE(SaleExportService::ratesNeeded({euros}, QStringLiteral("EUR")));
    EXPECT_TRUE(SaleExportService::ratesNeeded({euros}, QStringLiteral("USD")));
    // One item in a foreign currency is enough. Purchase prices and market prices both count, as
    // no basis is passed in.
    EXPECT_TRUE(SaleExportService::ratesNeeded({euros, dollars}, QStringLiteral("EUR")));
    EXPECT_FALSE(SaleExportService::ratesNeeded({dollars}, QStringLiteral("USD")));
}

TEST(SaleFileNames, FoldTheTitleToLettersDigitsAndDashes)
{
    // Umlauts are spelled out (ö becomes oe, ß becomes ss), and a run of other characters shrinks
    // to one dash, with none left at either end. "Jazz -- & -- Soul" thus becomes jazz-soul. If
    // nothing remains, as with symbols or Japanese script, a fixed name stands in, so the file
    // name is never just an extension.
    const std::pair<const char *, const char *> cases[] = {
        {"Plattenbörse Köln 2024!", "plattenboerse-koeln-2024.pdf"},
        {"Große Übersicht", "grosse-uebersicht.pdf"},
        {"  Sale list  ", "sale-list.pdf"},
        {"!!! ★ ???", "verkaufsliste.pdf"},
        {"", "verkaufsliste.pdf"},
        {"レコード", "verkaufsliste.pdf"},
        {"Jazz -- & -- Soul", "jazz-soul.pdf"},
    };
    for (const auto &[title, expected] : cases)
        EXPECT_EQ(SaleExportService::fileName(QString::fromUtf8(title), QStringLiteral("pdf")), QString::fromUtf8(expected)) << title;
    EXPECT_EQ(SaleExportService::fileName(QStringLiteral("Liste"), QStringLiteral("csv")), QStringLiteral("liste.csv"));
}

TEST_F(SaleTest, ItemLinesNameGradesInTheMediumsWordsAndAddTheDiscCountOnlyWhenMissing)
{
    SaleItem record;
    record.format = ReleaseFormat::lp;
    record.discs = 2;
    record.year = 1979;
    record.label = QStringLiteral("ARC");
    record.catalogNumber = QStringLiteral("FC 35730");
    record.country = QStringLiteral("US");
    record.mediaCondition = Condition::veryGoodPlus;
    record.sleeveCondition = Condition::nearMint;
    // "LP" says nothing about the number of discs, so 2× is added.
    EXPECT_EQ(record.detailsLine(currentL10n()), QStringLiteral("LP · 2× · 1979 · ARC · FC 35730 · US"));
    EXPECT_EQ(record.conditionLine(currentL10n()), QStringLiteral("Record VG+ · Sleeve NM"));

    SaleItem single = record;
    // A single disc needs no count, and fields without a value disappear together with their
    // separator.
    single.discs = 1;
    single.label.reset();
    single.country.reset();
    single.mediaCondition.reset();
    EXPECT_EQ(single.detailsLine(currentL10n()), QStringLiteral("LP · 1979 · FC 35730"));
    EXPECT_EQ(single.conditionLine(currentL10n()), QStringLiteral("Sleeve NM"));

    SaleItem cd;
    cd.media = MediaType::cd;
    cd.format = ReleaseFormat::doubleCd;
    cd.discs = 2;
    cd.mediaCondition = Condition::mint;
    // The words "Double CD" do not hold the digit, so the count is still added.
    EXPECT_EQ(cd.detailsLine(currentL10n()), QStringLiteral("Double CD · 2×"));
    EXPECT_EQ(cd.conditionLine(currentL10n()), QStringLiteral("CD M"));
    cd.mediaCondition.reset();
    // Without any grade the line is empty, with no label left standing alone.
    EXPECT_EQ(cd.conditionLine(currentL10n()), QString());
    // The Japanese label already holds the count.
    EXPECT_EQ(cd.detailsLine(lookupAppLocalizations(QStringLiteral("ja"))), QStringLiteral("2枚組CD"));
}

TEST_F(SaleTest, MoneyAndDatesFollowTheLanguage)
{
    // Separators, the place of the currency sign and the number of decimals depend on language and
    // currency: euros get two decimals, yen none.
    EXPECT_EQ(SaleExportService::saleMoney(QStringLiteral("EUR"), 1234.5, lookupAppLocalizations(QStringLiteral("de"))),
              QStringLiteral("1.234,50 €"));
    EXPECT_EQ(SaleExportService::saleMoney(QStringLiteral("EUR"), 12.5, lookupAppLocalizations(QStringLiteral("en"))),
              QStringLiteral("€12.50"));
    const QString french = SaleExportService::saleMoney(QStringLiteral("EUR"), 1234.5, lookupAppLocalizations(QStringLiteral("fr")));
    // French locale data uses non-breaking blanks for grouping and before the sign. They look like
    // plain ones in a failure message, so their code points are checked before the text is
    // compared.
    EXPECT_FALSE(french.contains(QChar(0x00A0)) || french.contains(QChar(0x202F))) << french.toStdString();
    EXPECT_EQ(french, QStringLiteral("1 234,50 €"));
    EXPECT_EQ(SaleExportService::saleMoney(QStringLiteral("JPY"), 1500, lookupAppLocalizations(QStringLiteral("ja"))),
              QStringLiteral("￥1,500"));
    // Day and month differ and are below ten, so swapped fields or lost leading zeros would show.
    EXPECT_EQ(saleListDate(QDate(2024, 3, 7), QStringLiteral("dd.MM.yyyy")), QStringLiteral("07.03.2024"));
    EXPECT_EQ(saleListDate(QDate(2024, 3, 7), QStringLiteral("yyyy/MM/dd")), QStringLiteral("2024/03/07"));
}

TEST_F(SaleTest, LoadMakesOneItemPerOwnedEditionWithItsFirstCopysFactsInSaleOrder)
{
    SaleCollection shop;
    MetadataRelease earth = saleRelease(QStringLiteral("Earth, Wind & Fire"), QStringLiteral("I Am"));
    earth.year = 1979;
    earth.label = QStringLiteral("ARC");
    earth.catalogNumber = QStringLiteral("FC 35730");
    earth.barcode = QStringLiteral("07464357301");
    earth.country = QStringLiteral("US");
    earth.format = ReleaseFormat::doubleLp;
    earth.discCount = 2;
    // No page address is set for this release, so the item's link has to be built from this id.
    earth.discogsReleaseId = 123;
    // Only this copy's grades, price and currency may reach the item. The second copy is better
    // and dearer, so a mix-up would show; the third is blank and still counts towards the
    // quantity.
    CopyDraft first{Condition::veryGoodPlus, Condition::veryGood};
    first.purchasePrice = 8.37;
    first.currency = QStringLiteral("USD");
    CopyDraft second{Condition::mint, Condition::mint};
    second.purchasePrice = 30;
    const QString earthId = shop.addEdition(earth, {first, second, CopyDraft{}});

    MetadataRelease cd = saleRelease(QStringLiteral("abba"), QStringLiteral("Gold"), MediaType::cd);
    cd.originalYear = 1992;
    // A given page address is used as it stands, although the release id is known too.
    cd.pageUrl = QStringLiteral("https://www.discogs.com/release/42-Gold");
    cd.discogsReleaseId = 42;
    // Added without a list of copies, which gives the edition one copy with no currency.
    const QString cdId = shop.addEdition(cd);
    const QString zappaId = shop.addEdition(saleRelease(QStringLiteral("Zappa"), QStringLiteral("Apostrophe")));
    // Two titles by one artist, added in reverse alphabetical order, so the order of the result
    // cannot come from the order of insertion.
    const QString abbaVinylId = shop.addEdition(saleRelease(QStringLiteral("ABBA"), QStringLiteral("arrival")));
    const QString abbaVinyl2Id = shop.addEdition(saleRelease(QStringLiteral("ABBA"), QStringLiteral("Abba")));
    const QString goneId = shop.addEdition(saleRelease(QStringLiteral("Gone"), QStringLiteral("Deleted")));
    await(shop.collection->deleteEdition(goneId));
    const QString copylessId = shop.addEdition(saleRelease(QStringLiteral("Empty"), QStringLiteral("No copy")));
    const std::optional<EditionDetail> copyless = await(shop.collection->getEditionDetail(copylessId));
    // A copy of the list: GCC 12 takes a loop over the optional's member for a dangling temporary.
    const QList<CopyWithLocation> copylessCopies = copyless->copies;
    // The edition itself stays; only its copies go, which is a different case from the deleted
    // edition above.
    for (const CopyWithLocation &copy : copylessCopies)
        await(shop.collection->deleteCopy(copy.copy.id));

    // Nine ids give five items: the CD is named twice but listed once, and the deleted edition,
    // the one without copies and the unknown id are left out without an error.
    const QList<SaleItem> items = await(shop.service->load(
        {cdId, zappaId, earthId, goneId, copylessId, QStringLiteral("missing"), abbaVinylId, cdId, abbaVinyl2Id}));
    QStringList order;
    for (const SaleItem &item : items)
        order.append(item.artist + QLatin1Char('/') + item.title);
    // Title decides within one artist, so Abba stands before arrival. The CD comes last, after
    // Zappa, although its artist differs from the first one only in case.
    EXPECT_EQ(order, (QStringList{QStringLiteral("ABBA/Abba"), QStringLiteral("ABBA/arrival"), QStringLiteral("Earth, Wind & Fire/I Am"),
                                  QStringLiteral("Zappa/Apostrophe"), QStringLiteral("abba/Gold")}));

    // The indexes used from here on rest on the order just checked.
    const SaleItem &earthItem = items[2];
    EXPECT_EQ(earthItem.editionId, earthId);
    EXPECT_EQ(earthItem.quantity, 3);
    EXPECT_EQ(earthItem.mediaCondition, Condition::veryGoodPlus);
    EXPECT_EQ(earthItem.sleeveCondition, Condition::veryGood);
    EXPECT_EQ(earthItem.purchasePrice, 8.37);
    EXPECT_EQ(earthItem.purchaseCurrency, QStringLiteral("USD"));
    EXPECT_EQ(earthItem.format, ReleaseFormat::doubleLp);
    EXPECT_EQ(earthItem.discs, 2);
    EXPECT_EQ(earthItem.year, 1979);
    EXPECT_EQ(earthItem.barcode, QStringLiteral("07464357301"));
    EXPECT_EQ(earthItem.link, QStringLiteral("https://site.example/release/123"));
    // No market price was stored for this edition, and load adds no cover by itself.
    EXPECT_FALSE(earthItem.market.has_value());
    EXPECT_FALSE(earthItem.cover.has_value());

    const SaleItem &cdItem = items[4];
    EXPECT_EQ(cdItem.media, MediaType::cd);
    EXPECT_EQ(cdItem.year, 1992); // the release's original year stands in
    EXPECT_EQ(cdItem.link, QStringLiteral("https://www.discogs.com/release/42-Gold"));
    EXPECT_EQ(cdItem.quantity, 1);
    EXPECT_FALSE(cdItem.purchaseCurrency.has_value());
}

TEST_F(SaleTest, AMarketPriceCountsForSixHoursAfterItsCheck)
{
    SaleCollection shop;
    const QString id = shop.addEdition(saleRelease(QStringLiteral("A"), QStringLiteral("B")));
    MarketPrice price = market(20.0, 15.0);
    // Taken from the clock the service reads as well, so the age is exactly zero at first.
    price.checkedAt = shop.now;
    await(shop.collection->setMarketPrice(id, price));
    // The limit of 6 × 3600 = 21600 seconds is inclusive: 21600 is fresh, 21601 is not. A negative
    // age, as after a clock was set back, counts as fresh.
    const std::pair<qint64, bool> cases[] = {
        {0, true},                      // checked just now
        {6 * 3600, true},               // exactly six hours ago
        {6 * 3600 + 1, false},          // a second later
        {-3600, true},                  // a check in the future
    };
    // Kept aside because the loop moves shop.now; each age counts from the check, not from the
    // previous case.
    const QDateTime checked = shop.now;
    for (const auto &[age, fresh] : cases) {
        shop.now = checked.addSecs(age);
        const QList<SaleItem> items = await(shop.service->load({id}));
        ASSERT_EQ(items.size(), 1);
        // A stale price is dropped while the item stays in the list, so it then behaves like one
        // that never had a market price.
        EXPECT_EQ(items[0].market.has_value(), fresh) << age;
        if (fresh) {
            EXPECT_EQ(items[0].market->price, 20.0);
        }
    }
}

TEST_F(SaleTest, TheGermanCsvWritesDecimalCommasAndLeavesUnpricedCellsEmpty)
{
    // Set before the export, since the headings and the decimal comma both follow the current
    // language.
    language(QStringLiteral("de"));
    SaleItem priced;
    priced.artist = QStringLiteral("Kraftwerk");
    // Contains the separator, so this field has to be quoted in the output.
    priced.title = QStringLiteral("Autobahn; Remastered");
    priced.format = ReleaseFormat::lp;
    priced.year = 1974;
    priced.label = QStringLiteral("Philips");
    priced.mediaCondition = Condition::veryGoodPlus;
    priced.quantity = 2;
    // 24.9 USD / 1.25 = 19.92 EUR, the market value column. Plus 10 % that is 21.912, written as
    // 21,91 in the price column.
    priced.market = market(24.9, std::nullopt, QStringLiteral("USD"));
    priced.link = QStringLiteral("https://site.example/release/7");
    SaleItem unpriced;
    unpriced.artist = QStringLiteral("Can");
    unpriced.title = QStringLiteral("Tago Mago");
    unpriced.media = MediaType::cd;
    unpriced.format = ReleaseFormat::cd;
    // There is no rate for this currency, so price, currency and market value stay empty instead
    // of showing an unconverted amount or zero.
    unpriced.market = market(10.0, std::nullopt, QStringLiteral("GBP"));
    SaleOptions options;
    options.basis = SalePriceBasis::market;
    options.adjustment = 10;
    options.roundToHalf = false;
    options.rates = dayRates();

    const QString csv = SaleExportService::csv({priced, unpriced}, options);
    // The leading byte order mark lets spreadsheet programs recognise UTF-8, without which the
    // umlauts in the headings could be misread. Rows are separated by CR LF with none after the
    // last. Empty fields keep their separators, so each row has as many cells as the heading.
    const QString expected = QStringLiteral(
        "\uFEFFInterpret;Titel;Medium;Format;Jahr;Label;Katalognummer;Land;Barcode;Zustand Tonträger;Zustand Hülle;Anzahl;Preis;"
        "Währung;Marktwert (Discogs);Discogs\r\n"
        "Kraftwerk;\"Autobahn; Remastered\";Vinyl;LP;1974;Philips;;;;VG+;;2;21,91;EUR;19,92;https://site.example/release/7\r\n"
        "Can;Tago Mago;CD;CD;;;;;;;;1;;;;");
    EXPECT_EQ(csv, expected);
    EXPECT_EQ(SaleExportService::csvHeaders().size(), 16);
}

} // namespace
} // namespace quorvale::test
