// The wishlist's rules: maximum prices in the default currency, the tile's details line, the
// release a bought wish opens the form with, and what the dialog writes back.
#include "features/wishlist/wishlist_texts.h"

#include "l10n/formats.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// A wish with its optional fields filled in. Each call returns a fresh copy, so a test can clear
// or replace single fields without touching the row another comparison uses.
WishlistRow wish()
{
    WishlistRow row;
    row.id = QStringLiteral("w1");
    row.artist = QStringLiteral("Harbour Lights");
    row.title = QStringLiteral("Night Ferry");
    row.mediaType = QStringLiteral("cd");
    row.format = QStringLiteral("doubleCd");
    row.barcode = QStringLiteral("077774");
    row.catalogNumber = QStringLiteral("CDP 7");
    row.discogsReleaseId = 5;
    row.mbReleaseId = QStringLiteral("mb-5");
    row.coverHash = QString(64, QLatin1Char('a'));
    row.priority = 1;
    row.maxPrice = 30;
    row.currency = QStringLiteral("USD");
    row.notes = QStringLiteral("first pressing");
    return row;
}

} // namespace

TEST(WishlistTexts, MaxPriceShownInTheDefaultCurrencyWhereTheRatesAllow)
{
    // Rates count units per euro, so 30 dollars at 1.5 become 30 / 1.5 = 20 euros. The yen is left
    // out on purpose, for the case of a currency that cannot be converted.
    const ExchangeRates rates(QStringLiteral("2026-01-02"), QDateTime::currentDateTimeUtc(),
                              {{QStringLiteral("USD"), 1.5}, {QStringLiteral("GBP"), 0.8}});
    struct Case {
        const char *name;
        std::optional<QString> currency;
        // Null stands for having no rates at all, which leaves the amount in its own currency.
        const ExchangeRates *rates;
        QString expected;
    };
    const QList<Case> cases{
        {"USD with rates: converted to euros", QStringLiteral("USD"), &rates, formatPrice(20, "EUR", "en")},
        {"USD without rates: dollars", QStringLiteral("USD"), nullptr, formatPrice(30, "USD", "en")},
        {"a currency the rates lack: its own", QStringLiteral("JPY"), &rates, formatPrice(30, "JPY", "en")},
        {"the default currency: as it is", QStringLiteral("EUR"), &rates, formatPrice(30, "EUR", "en")},
        {"no currency: the default one", std::nullopt, nullptr, formatPrice(30, "EUR", "en")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(maxPriceShown(30, c.currency, QStringLiteral("EUR"), c.rates, QStringLiteral("en")), c.expected) << c.name;
}

TEST(WishlistTexts, DetailsLine)
{
    WishlistRow row = wish();
    // The price arrives as finished text and goes first, then catalogue number, barcode and notes.
    // Artist, title and medium are not part of the line.
    EXPECT_EQ(wishDetailsLine(row, QStringLiteral("€20")), currentL10n().wishlistUpTo(QStringLiteral("€20")) + " · CDP 7 · 077774 · first pressing");
    row.maxPrice.reset();
    row.barcode.reset();
    // A missing part takes its separator with it, so no stray dot is left at the start or in the
    // middle; with every part gone the line is empty.
    EXPECT_EQ(wishDetailsLine(row, QString()), "CDP 7 · first pressing");
    row.catalogNumber.reset();
    row.notes.reset();
    EXPECT_EQ(wishDetailsLine(row, QString()), "");
}

TEST(WishlistTexts, ABoughtWishDescribesItsRelease)
{
    const MetadataRelease full = wishRelease(wish());
    EXPECT_EQ(full.source, MetadataSource::manual);
    EXPECT_FALSE(full.id);
    EXPECT_EQ(full.title, "Night Ferry");
    EXPECT_EQ(full.artists, QList<ArtistCredit>{ArtistCredit{"Harbour Lights"}});
    EXPECT_EQ(full.catalogNumber, "CDP 7");
    EXPECT_EQ(full.barcode, "077774");
    EXPECT_EQ(full.mediaType, MediaType::cd);
    EXPECT_EQ(full.format, ReleaseFormat::doubleCd);
    // The disc count stays 1 although the format is a double CD: it is not derived from the
    // format.
    EXPECT_EQ(full.discCount, 1);
    EXPECT_EQ(full.discogsReleaseId, 5);
    EXPECT_EQ(full.mbReleaseId, "mb-5");
    EXPECT_TRUE(full.genres.isEmpty() && full.styles.isEmpty() && full.tracks.isEmpty());
    // The wish's own note, "first pressing", is not carried into the release, and its cover hash
    // does not turn into a cover address.
    EXPECT_FALSE(full.coverUrl || full.label || full.year || full.notes);

    struct Case {
        const char *name;
        std::optional<QString> media;
        std::optional<QString> format;
        MediaType medium;
        ReleaseFormat expected;
    };
    // The medium is settled first, and a missing or unknown one becomes vinyl. A missing or
    // unknown format then falls back to the plain one of that medium: "tape" on a CD gives cd, and
    // no format on vinyl gives lp.
    const QList<Case> cases{
        {"no medium, no format", std::nullopt, std::nullopt, MediaType::vinyl, ReleaseFormat::lp},
        {"a CD with an unknown format", QStringLiteral("cd"), QStringLiteral("tape"), MediaType::cd, ReleaseFormat::cd},
        {"vinyl with its format", QStringLiteral("vinyl"), QStringLiteral("inch7"), MediaType::vinyl, ReleaseFormat::inch7},
        {"an unknown medium", QStringLiteral("cassette"), std::nullopt, MediaType::vinyl, ReleaseFormat::lp},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WishlistRow row = wish();
        // A blank artist must give an empty list, not one credit with an empty name.
        row.artist.clear();
        row.mediaType = c.media;
        row.format = c.format;
        const MetadataRelease release = wishRelease(row);
        EXPECT_TRUE(release.artists.isEmpty());
        EXPECT_EQ(release.mediaType, c.medium);
        EXPECT_EQ(release.format, c.expected);
    }
}

TEST(WishlistTexts, TheDialogWritesBackWhatItShows)
{
    // Blank artist and notes, a padded title and no medium, while the currency is still set: the
    // stored wish has values for all of these, so the checks below show which are overwritten.
    WishInput input{QStringLiteral("  "), QStringLiteral(" New Title "), std::nullopt, QString(), QStringLiteral("  "),
                    2, QStringLiteral("GBP")};
    EXPECT_EQ(wishTitleError(input), "");
    // The price is passed apart from the input. Without one, both the stored 30 USD and the GBP
    // chosen in the input are dropped.
    const WishlistRow cleared = editedWish(wish(), input, std::nullopt);
    EXPECT_EQ(cleared.artist, "");
    EXPECT_EQ(cleared.title, "New Title");
    EXPECT_FALSE(cleared.mediaType);
    EXPECT_FALSE(cleared.maxPrice);
    EXPECT_FALSE(cleared.currency); // no price, no currency
    EXPECT_FALSE(cleared.notes);
    EXPECT_EQ(cleared.priority, 2);
    // What the dialog does not show stays.
    const WishlistRow stored = wish();
    EXPECT_EQ(cleared.format, stored.format);
    EXPECT_EQ(cleared.barcode, stored.barcode);
    EXPECT_EQ(cleared.catalogNumber, stored.catalogNumber);
    EXPECT_EQ(cleared.discogsReleaseId, stored.discogsReleaseId);
    EXPECT_EQ(cleared.mbReleaseId, stored.mbReleaseId);
    EXPECT_EQ(cleared.coverHash, stored.coverHash);

    input.medium = QStringLiteral("vinyl");
    // With a price the input's currency counts again: GBP replaces the stored USD.
    const WishlistRow priced = editedWish(wish(), input, 45.5);
    EXPECT_EQ(priced.maxPrice, 45.5);
    EXPECT_EQ(priced.currency, "GBP");
    EXPECT_EQ(priced.mediaType, "vinyl");

    // Spaces alone count as no title, so the error text comes back instead of the empty string
    // that means the title is accepted.
    input.title = QStringLiteral("   ");
    EXPECT_EQ(wishTitleError(input), currentL10n().wishlistTitleRequired());
}
