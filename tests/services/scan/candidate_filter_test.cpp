// Narrowing a hit list by typed words: tokens from any field in any order, accents and "&"
// folded, compact matching across blanks and hyphens, and positions kept in list order.
#include "services/scan/candidate_filter.h"

#include "l10n/l10n_lookup.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

MetadataCandidate hit(QString title, QString artist, MetadataSource source = MetadataSource::discogs)
{
    MetadataCandidate c;
    c.source = source;
    c.id = QStringLiteral("1");
    c.title = std::move(title);
    c.artist = std::move(artist);
    return c;
}

MetadataCandidate fullHit()
{
    MetadataCandidate c = hit(QStringLiteral("Café Noir & Friends"), QStringLiteral("Mara Lindqvist"));
    c.year = 1979;
    c.country = QStringLiteral("Germany");
    c.label = QStringLiteral("Nordlicht");
    c.catalogNumber = QStringLiteral("NL-2041");
    c.formatText = QStringLiteral("Vinyl, LP, Album");
    c.mediaType = MediaType::cd;
    c.barcodes = {QStringLiteral("4 006381 333931")};
    return c;
}

} // namespace

TEST(CandidateFilter, MatchesEveryTokenSomewhereInTheHit)
{
    setCurrentL10n(lookupAppLocalizations(QStringLiteral("en")));
    struct Case {
        const char *query;
        bool matches;
    };
    const Case cases[] = {
        {"", true},
        {"   ", true},
        {" - … / ", true},                 // punctuation only gives no tokens
        {"lindqvist noir", true},          // a word of the artist and one of the title, any order
        {"noir lindqvist", true},
        {"lindqvist zebra", false},        // one word that occurs nowhere
        {"cafe", true},                    // accent in the hit, plain in the query
        {"and friends", true},             // "&" in the hit is read as "and"
        {"1979", true},                    // the year
        {"cd", true},                      // the media type's label
        {"discogs", true},                 // the source's label
        {"nl2041", true},                  // letters and digits together find "NL-2041"
        {"nl", true},                      // the letters alone too
        {"2041 nordlicht", true},
        {"4006381333931", true},           // a barcode written with blanks
        {"germany vinyl album", true},     // country and format text
        {"musicbrainz", false},
        {"1980", false},
    };
    const MetadataCandidate c = fullHit();
    for (const Case &test : cases)
        EXPECT_EQ(matchesCandidateFilter(c, QString::fromUtf8(test.query)), test.matches) << test.query;
}

TEST(CandidateFilter, AccentsInTheQueryFindPlainLettersAndAmpersandFindsAnd)
{
    const MetadataCandidate plain = hit(QStringLiteral("Cafe Society and Others"), QStringLiteral("Bjorn"));
    EXPECT_TRUE(matchesCandidateFilter(plain, QStringLiteral("Café")));
    EXPECT_TRUE(matchesCandidateFilter(plain, QStringLiteral("Björn")));
    EXPECT_TRUE(matchesCandidateFilter(plain, QStringLiteral("society & others")));
}

TEST(CandidateFilter, PositionsOfTheMatchesInListOrder)
{
    setCurrentL10n(lookupAppLocalizations(QStringLiteral("en")));
    struct Item {
        MetadataCandidate candidate;
    };
    const QList<Item> items{{hit(QStringLiteral("Blue Train"), QStringLiteral("John Coltrane"))},
                            {hit(QStringLiteral("Giant Steps"), QStringLiteral("John Coltrane"), MetadataSource::musicBrainz)},
                            {hit(QStringLiteral("Kind of Blue"), QStringLiteral("Miles Davis"))}};
    const std::function<const MetadataCandidate &(const Item &)> of = [](const Item &item) -> const MetadataCandidate & {
        return item.candidate;
    };
    EXPECT_EQ(filterCandidates(items, QString(), of), (QList<int>{0, 1, 2}));
    EXPECT_EQ(filterCandidates(items, QStringLiteral("blue"), of), (QList<int>{0, 2}));
    EXPECT_EQ(filterCandidates(items, QStringLiteral("coltrane musicbrainz"), of), (QList<int>{1}));
    EXPECT_TRUE(filterCandidates(items, QStringLiteral("zappa"), of).isEmpty());
}
