/*
 * Checks the small value types of the domain: artist credits, metadata releases and candidates,
 * market prices, stored images, copy drafts and locations. They compare by value, and their
 * copying methods return a changed copy while the source stays as it was, which several tests
 * confirm by looking at the source afterwards. Text that depends on the language takes the
 * catalogue as an argument, so one record can be shown in several languages.
 */
#include "domain/copy_draft.h"
#include "domain/location_info.h"
#include "domain/market_price.h"
#include "domain/metadata_candidate.h"
#include "domain/metadata_release.h"
#include "domain/stored_image.h"
#include "domain/value_record.h"

#include "l10n/l10n_lookup.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// A missing join phrase (nullopt) and an empty one are different inputs, and both must lead to the
// default ", ".
ArtistCredit credit(const QString &name, std::optional<QString> join = std::nullopt)
{
    return ArtistCredit{.name = name, .joinPhrase = std::move(join)};
}

TEST(ArtistCredit, DisplayJoinsByPhrase)
{
    struct Case {
        QList<ArtistCredit> credits;
        QString line;
    };
    // A phrase is trimmed and then spaced again: "feat." becomes " feat. ", and " , " becomes ", "
    // with no space before the comma. A phrase that is blank after trimming counts as missing.
    const Case cases[] = {
        {{}, ""},
        {{credit("A", " & ")}, "A"}, // the last join phrase is never used
        {{credit("A", " & "), credit("B", ","), credit("C")}, "A & B, C"},
        {{credit("A", "feat."), credit("B")}, "A feat. B"},
        {{credit("A"), credit("B")}, "A, B"},
        {{credit("A", "   "), credit("B")}, "A, B"},
        {{credit("A", ""), credit("B", " , "), credit("C")}, "A, B, C"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ArtistCredit::display(c.credits), c.line);
}

TEST(MetadataRelease, DurationsAndCopyWith)
{
    // Format and medium are left unset; the expectations on lp and vinyl below rest on their
    // defaults.
    MetadataRelease release{.source = MetadataSource::discogs, .title = "T",
                            .artists = {credit("A", "&"), credit("B")}};
    EXPECT_EQ(release.artistDisplay(), "A & B");
    EXPECT_EQ(release.totalDurationSec(), std::nullopt);
    release.tracks = {{"A1", "x", std::nullopt, std::nullopt}};
    EXPECT_EQ(release.totalDurationSec(), std::nullopt);
    // Tracks without a duration are passed over: 180 + 200 = 380. Only when no track has one is
    // the total nullopt, so that an unknown length is not shown as 0.
    release.tracks = {{"A1", "x", 180, {}}, {"A2", "y", {}, {}}, {"B1", "z", 200, {}}};
    EXPECT_EQ(release.totalDurationSec(), 380);

    const MetadataRelease cd = release.copyWith(releaseFormatsForMedia(MediaType::cd).first(), MediaType::cd);
    EXPECT_EQ(cd.format, ReleaseFormat::cd);
    EXPECT_EQ(cd.mediaType, MediaType::cd);
    EXPECT_EQ(cd.title, release.title);
    EXPECT_EQ(release.format, ReleaseFormat::lp); // the original is untouched
    // Changing the format does not adjust the medium; a caller moving to another family has to
    // pass both, as the CD copy above does.
    const MetadataRelease onlyFormat = release.copyWith(ReleaseFormat::inch7);
    EXPECT_EQ(onlyFormat.mediaType, MediaType::vinyl);
    // nullopt means "keep the current format", so the result equals the source.
    EXPECT_EQ(release.copyWith(std::nullopt), release);
    EXPECT_NE(onlyFormat, release);
    // withChanges runs the function on a copy, so the year of the release itself remains unset.
    EXPECT_EQ(withChanges(release, [](MetadataRelease &r) { r.year = 1999; }).year, 1999);
    EXPECT_EQ(release.year, std::nullopt);
}

TEST(MarketPrice, ConvertsThroughRatesOrNotAtAll)
{
    const MarketPrice price{.price = 10.0, .lowest = std::nullopt, .currency = "EUR",
                            .checkedAt = QDateTime::fromMSecsSinceEpoch(1000), .releaseId = 7};
    EXPECT_EQ(price.convertedTo("EUR", nullptr), price); // same currency needs no rates
    EXPECT_EQ(price.convertedTo("USD", nullptr), std::nullopt);
    const ExchangeRates rates("2024-05-29", QDateTime::currentDateTime(), {{"USD", 1.25}});
    EXPECT_EQ(price.convertedTo("GBP", &rates), std::nullopt); // not a record with empty prices
    // The price becomes 10 * 1.25 = 12.5. An absent lowest price stays absent and does not prevent
    // the conversion, and the release and the time of the check are carried over.
    const auto usd = price.convertedTo("USD", &rates);
    ASSERT_TRUE(usd);
    EXPECT_DOUBLE_EQ(*usd->price, 12.5);
    EXPECT_EQ(usd->lowest, std::nullopt);
    EXPECT_EQ(usd->currency, "USD");
    EXPECT_EQ(usd->releaseId, 7);
    EXPECT_EQ(usd->checkedAt, price.checkedAt);
}

TEST(MarketPrice, FreshForSixHours)
{
    const QDateTime checked = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    const MarketPrice price{.checkedAt = checked};
    // The limit is inclusive: exactly six hours after the check is still fresh, one millisecond
    // more is not.
    EXPECT_TRUE(price.isFreshAt(checked.addSecs(6 * 3600)));
    EXPECT_FALSE(price.isFreshAt(checked.addSecs(6 * 3600).addMSecs(1)));
    EXPECT_TRUE(price.isFreshAt(checked.addSecs(-60))); // checked "in the future"
}

TEST(Records, ValueEqualityAndCopies)
{
    const StoredImage image{QString(64, u'a'), 600, 600, 42, ImageKind::front, ImageSource::discogs};
    const StoredImage back = image.withKind(ImageKind::back);
    EXPECT_EQ(back.kind, ImageKind::back);
    EXPECT_EQ(image.kind, ImageKind::front);
    // Switching the kind there and back restores equality, which shows that withKind touches no
    // other compared field.
    EXPECT_EQ(back.withKind(ImageKind::front), image);

    const CopyDraft draft{.mediaCondition = Condition::nearMint, .rating = 4};
    // The extra parentheses are required: the preprocessor would otherwise split the macro
    // arguments at the comma inside the braces.
    EXPECT_EQ(draft, (CopyDraft{.mediaCondition = Condition::nearMint, .rating = 4}));
    EXPECT_NE(draft, CopyDraft{});
}

TEST(MetadataCandidate, KeyIsSourceNameAndId)
{
    // The key uses the name of the source as prefix, so equal ids from two sources stay distinct.
    EXPECT_EQ((MetadataCandidate{.source = MetadataSource::discogs, .id = "1234567"}).key(), "discogs:1234567");
    EXPECT_EQ((MetadataCandidate{.source = MetadataSource::musicBrainz, .id = "b-1"}).key(), "musicBrainz:b-1");
}

TEST(LocationInfo, PlaceAndPositionInTheCatalogueLanguage)
{
    const auto &en = lookupAppLocalizations("en");
    const auto &de = lookupAppLocalizations("de");
    // "Compartment B" has the form of a generated name, so place() translates it ("Fach B" in
    // German). A name such as "Jazz corner" below is shown as typed in any language. Without a
    // position there is no label at all.
    const LocationInfo location{"s1", "Living room", "Compartment B", 0xFF00FF00, std::nullopt};
    EXPECT_EQ(location.positionLabel(en), std::nullopt);
    EXPECT_EQ(location.place(de), "Living room · Fach B");
    EXPECT_EQ(location.place(en), "Living room · Compartment B");
    const LocationInfo typed{"s1", "Hall", "Jazz corner", 0, 3};
    EXPECT_EQ(typed.place(de), "Hall · Jazz corner");
    EXPECT_EQ(typed.positionLabel(en), "Pos. 3");
    EXPECT_EQ(typed.positionLabel(lookupAppLocalizations("ja")), "位置 3");
}

} // namespace
