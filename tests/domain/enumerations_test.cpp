/*
 * Pins the text forms of the domain enumerations and the lookups built on them. A value has an
 * identifier and a stored code, which usually coincide, and two ways back from a code:
 * enumFromCode, which reports an unknown code as nullopt, and parseEnum, which replaces it with
 * the type's default. The later tests cover release formats, parsed from codes or from catalogue
 * descriptions, and condition grades parsed from names, short codes and phrases. Stored codes are
 * persistent data, so a failing expectation here can mean that saved values no longer read back.
 */
#include "domain/enumerations.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// Every value's stored code reads back to the same value, for every enumeration.
template <typename E>
void expectRoundTrip()
{
    // The comparison is between an optional and a value, so a code that cannot be read back fails
    // as a mismatch instead of dereferencing an empty optional. E occurs in no parameter, so
    // callers have to name it explicitly.
    for (E value : enumValues<E>())
        EXPECT_EQ(enumFromCode<E>(storedCode(value)), value) << storedCode(value).toStdString();
}

TEST(Enumerations, StoredCodesReadBackToTheirValue)
{
    // The list is kept by hand: a new enumeration is checked only once it has its own line here.
    expectRoundTrip<MediaType>();
    expectRoundTrip<ReleaseFormat>();
    expectRoundTrip<Condition>();
    expectRoundTrip<ImageKind>();
    expectRoundTrip<ImageSource>();
    expectRoundTrip<MetadataSource>();
    expectRoundTrip<CompartmentMedia>();
    expectRoundTrip<SortMedium>();
    expectRoundTrip<CompartmentOrder>();
    expectRoundTrip<SortCriterion>();
    expectRoundTrip<CollectionSort>();
    expectRoundTrip<CollectionView>();
    expectRoundTrip<LibraryView>();
}

TEST(Enumerations, NamesCodesAndTextForms)
{
    // enumToString qualifies the identifier with its type, while storedCode gives the bare code.
    EXPECT_EQ(enumToString(MediaType::vinyl), "MediaType.vinyl");
    EXPECT_EQ(enumToString(ReleaseFormat::vinylSingle), "ReleaseFormat.vinylSingle");
    EXPECT_EQ(storedCode(ImageSource::coverArtArchive), "coverArtArchive");
    EXPECT_EQ(storedCode(CollectionSort::recordLabel), "recordLabel");
    // SortMedium stores its key; its name stays the identifier.
    EXPECT_EQ(storedCode(SortMedium::lp), "vinyl");
    EXPECT_EQ(enumName(SortMedium::lp), "lp");
    // The 15 formats are the 9 vinyl and 6 CD formats counted in the MediaDiscsAndGroups test, so
    // adding a format changes both places.
    EXPECT_EQ(enumCount<ReleaseFormat>(), 15u);
    EXPECT_EQ(enumCount<LibraryView>(), 10u);
    EXPECT_EQ(enumIndex(SortCriterion::rating), 10);
}

TEST(Enumerations, UnknownCodesGiveEachTypesDefault)
{
    // Case matters: an upper-case code is unknown.
    EXPECT_EQ(parseEnum<MediaType>(u"CD"), MediaType::vinyl);
    EXPECT_EQ(parseEnum<MediaType>(u"cd"), MediaType::cd);
    // An unknown code never fails in parseEnum; it yields the type's own default, which need not
    // be called "unknown": other for ImageKind, photo for ImageSource, manual for MetadataSource.
    EXPECT_EQ(parseEnum<ImageKind>(u"cover"), ImageKind::other);
    EXPECT_EQ(parseEnum<ImageKind>(u"discLabel"), ImageKind::discLabel);
    EXPECT_EQ(parseEnum<ImageSource>(u"camera"), ImageSource::photo);
    EXPECT_EQ(parseEnum<MetadataSource>(u"spotify"), MetadataSource::manual);
    // A null string takes the same path as an unknown code, while a known code such as "manual" is
    // still honoured.
    EXPECT_EQ(parseEnum<CompartmentOrder>(QString()), CompartmentOrder::genreArtistYear);
    EXPECT_EQ(parseEnum<CompartmentOrder>(u"manual"), CompartmentOrder::manual);
    EXPECT_EQ(parseEnum<CollectionSort>(u"label"), CollectionSort::artist);
    EXPECT_EQ(parseEnum<CollectionView>(u"artists"), CollectionView::all);
    EXPECT_EQ(parseEnum<LibraryView>(u"nope"), LibraryView::all);
    EXPECT_EQ(parseEnum<LibraryView>(u"artists"), LibraryView::artists);
    // The library has views the collection query does not know. "artists" is no CollectionView
    // code, so that view queries all, whereas duplicates exists in both and maps to itself.
    EXPECT_EQ(queryViewOf(LibraryView::artists), CollectionView::all);
    EXPECT_EQ(queryViewOf(LibraryView::duplicates), CollectionView::duplicates);
    // SortMedium reads its key: "lp" is not a key and only reaches lp through the default.
    EXPECT_EQ(parseEnum<SortMedium>(u"vinyl"), SortMedium::lp);
    EXPECT_EQ(enumFromCode<SortMedium>(u"lp"), std::nullopt);
    EXPECT_EQ(parseEnum<SortMedium>(u"ep"), SortMedium::ep);
    EXPECT_EQ(parseEnum<SortMedium>(u"cd"), SortMedium::cd);
    // Types where unknown means "not set".
    EXPECT_EQ(enumFromCode<CompartmentMedia>(QString()), std::nullopt);
    EXPECT_EQ(enumFromCode<CompartmentMedia>(u"LP"), std::nullopt);
    EXPECT_EQ(enumFromCode<CompartmentMedia>(u"mixed"), CompartmentMedia::mixed);
    // enumByName looks up the identifier and wants the whole of it: "catalog" is only the
    // beginning of catalogNumber and gives nullopt.
    EXPECT_EQ(enumByName<SortCriterion>(u"catalogNumber"), SortCriterion::catalogNumber);
    EXPECT_EQ(enumByName<SortCriterion>(u"catalog"), std::nullopt);
}

TEST(ReleaseFormats, ParseFallsBackByMedium)
{
    // A known code decides alone. The medium matters only for an unknown one, where it selects lp
    // or cd; without a medium the fallback is lp, which is why "CD" in the wrong case ends up as
    // an LP.
    EXPECT_EQ(parseReleaseFormat(u"doubleCd"), ReleaseFormat::doubleCd);
    EXPECT_EQ(parseReleaseFormat(u"whatever", MediaType::cd), ReleaseFormat::cd);
    EXPECT_EQ(parseReleaseFormat(u"whatever", MediaType::vinyl), ReleaseFormat::lp);
    EXPECT_EQ(parseReleaseFormat(u"CD"), ReleaseFormat::lp);
    EXPECT_EQ(parseReleaseFormat(u"LP", MediaType::cd), ReleaseFormat::cd);
}

TEST(ReleaseFormats, MediaDiscsAndGroups)
{
    const auto vinyl = releaseFormatsForMedia(MediaType::vinyl);
    const auto cd = releaseFormatsForMedia(MediaType::cd);
    // The sizes are asserted, not merely expected, because first() and last() below must not be
    // called on an empty list.
    ASSERT_EQ(vinyl.size(), 9);
    ASSERT_EQ(cd.size(), 6);
    EXPECT_EQ(vinyl.first(), ReleaseFormat::lp);
    EXPECT_EQ(vinyl.last(), ReleaseFormat::vinylBox);
    EXPECT_EQ(cd.first(), ReleaseFormat::cd);
    EXPECT_EQ(cd.last(), ReleaseFormat::cdBox);
    // A box counts as 1 disc by default, not as several; only the double and multi formats carry a
    // higher default, 2 and 3 here.
    EXPECT_EQ(defaultDiscCount(ReleaseFormat::doubleLp), 2);
    EXPECT_EQ(defaultDiscCount(ReleaseFormat::multiCd), 3);
    EXPECT_EQ(defaultDiscCount(ReleaseFormat::vinylBox), 1);
    // The EP group holds the small vinyl formats. A 10" record and a CD single stay outside it,
    // although both are short formats.
    EXPECT_TRUE(isEpGroup(ReleaseFormat::inch7));
    EXPECT_TRUE(isEpGroup(ReleaseFormat::vinylEp));
    EXPECT_FALSE(isEpGroup(ReleaseFormat::inch10));
    EXPECT_FALSE(isEpGroup(ReleaseFormat::cdSingle));
}

// One catalogue entry: the name of the medium, its free-text descriptions and the number of discs.
// The function under test takes the descriptions before the name, so the field order differs from
// the argument order.
struct DescriptionCase {
    const char *name;
    QStringList descriptions;
    int quantity;
    ReleaseFormat expected;
};

TEST(ReleaseFormats, FromCatalogueDescriptions)
{
    // The rows fix an order of precedence. A box comes first, whether it is named in the
    // descriptions or in the name ("CD Box"), then the quantity (2 CDs give doubleCd, 3 give
    // multiCd), then the descriptions. Among those, "Album" beats 12" and gives lp, while 12"
    // without "Album" gives inch12. The name picks the family, so SACD falls back to cd.
    const DescriptionCase cases[] = {
        {"Vinyl", {"LP", "Album"}, 2, ReleaseFormat::doubleLp},     // quantity wins over descriptions
        {"Vinyl", {"7\"", "Single"}, 1, ReleaseFormat::inch7},
        {"Vinyl", {"12\"", "Single"}, 1, ReleaseFormat::inch12},
        {"Vinyl", {"Maxi-Single"}, 1, ReleaseFormat::vinylSingle},
        {"Vinyl", {"Box Set", "LP"}, 5, ReleaseFormat::vinylBox},   // box wins over quantity
        {"CD", {"Maxi-Single"}, 1, ReleaseFormat::maxiCd},
        {"CD", {}, 3, ReleaseFormat::multiCd},
        {"Vinyl", {}, 1, ReleaseFormat::lp},
        {"Vinyl", {"10\"", "EP"}, 1, ReleaseFormat::inch10},        // size before EP
        {"Vinyl", {"EP"}, 1, ReleaseFormat::vinylEp},
        {"Vinyl", {"12\"", "33 ⅓ RPM"}, 1, ReleaseFormat::inch12},
        {"Vinyl", {"Album", "12\""}, 1, ReleaseFormat::lp},
        {"SACD", {"Album"}, 1, ReleaseFormat::cd},
        {"CD", {"Single"}, 1, ReleaseFormat::cdSingle},
        {"CD", {"Album"}, 2, ReleaseFormat::doubleCd},
        {"CD Box", {}, 4, ReleaseFormat::cdBox},
        {"Vinyl", {"Compilation", "Single Sided"}, 1, ReleaseFormat::lp}, // whole descriptions only
    };
    for (const auto &c : cases) {
        EXPECT_EQ(releaseFormatFromDescriptions(c.descriptions, QString::fromUtf8(c.name), c.quantity), c.expected)
            << c.name << " " << c.descriptions.join(',').toStdString();
    }
}

TEST(Conditions, TryParseNamesCodesAndPhrases)
{
    // Short codes are read in either case ("NM", "nm"), but identifiers are case-sensitive, so
    // "NEARMINT" is refused. A phrase must resolve to its full grade: "Very Good Plus (VG+)" may
    // not stop at Very Good, and "Generic" may not pass for G.
    const std::pair<QString, std::optional<Condition>> cases[] = {
        {QString(), std::nullopt},
        {"", std::nullopt},
        {"nearMint", Condition::nearMint},
        {"NM", Condition::nearMint},
        {"nm", Condition::nearMint},
        {"NEARMINT", std::nullopt},
        {"Mint (M)", Condition::mint},
        {"VG+", Condition::veryGoodPlus},
        {"vg", Condition::veryGood},
        {"Very Good Plus (VG+)", Condition::veryGoodPlus},
        {"Near Mint (NM or M-)", Condition::nearMint},
        {"Good Plus (G+)", Condition::goodPlus},
        {"Generic", std::nullopt},
        {"Factory Sealed", Condition::sealed},
        {"S", Condition::sealed},
        {"p", Condition::poor},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(tryParseCondition(text), expected) << text.toStdString();
    // conditionCode goes the other way and returns the short grade, not the identifier that
    // storedCode would be expected to give.
    EXPECT_EQ(conditionCode(Condition::veryGoodPlus), "VG+");
    EXPECT_EQ(conditionCode(Condition::sealed), "S");
}

} // namespace
