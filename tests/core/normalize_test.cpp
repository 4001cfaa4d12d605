/*
 * Tables of inputs and expected results pin down how titles, names, catalogue numbers and barcodes
 * are reduced to comparable keys, and how far two words or texts may differ and still count as
 * alike. A failing row prints its input, so it can be found in its table. Word matching is checked
 * a second time on generated pairs against a rule computed with editDistance, so that check is
 * only as good as the distance table before it. The similarity rows at the end rest on both
 * folding and word matching.
 */
#include "core/normalize.h"

#include <gtest/gtest.h>

#include <random>

using namespace quorvale;

namespace {

using Pairs = std::initializer_list<std::pair<QString, QString>>;

TEST(NormalizeText, FoldsCaseDiacriticsLigaturesAndPunctuation)
{
    // A run of characters outside a-z and 0-9 becomes one blank and the ends are trimmed, so the
    // blanks around the "and" made from "&" never double. A letter without a fold counts as such a
    // character too, which is why one can split a word in two.
    const Pairs cases = {
        {QString(), ""},
        {"", ""},
        {" & ", "and"},
        {"Hölzer", "holzer"},
        {"Kraut & Rüben", "kraut and ruben"},
        {"Rock&Roll", "rock and roll"},
        {"AB/CD", "ab cd"},
        {"Pick N' Mix", "pick n mix"},
        {"Œdipe", "oedipe"},
        {"Straße", "strasse"},
        {"Þórsmörk", "thorsmork"},
        {"ÄÖÜ", "aou"},
        {"SÆTRE", "saetre"},
        {"Łódź", "lodz"},
        {"Erdőd", "erd d"},                  // ő is not in the fold table
        {"Live 1999 (Remaster 2019)", "live 1999 remaster 2019"},
        {"  --Sigur Rós--  ", "sigur ros"},
        {"ĎÐĐ Ĺ", "ddd"},                    // Ĺ folds to nothing
        {"東京事変", ""},                     // non-Latin script
        {"Yellow 東京 Magic", "yellow magic"},
        {"𝄞 Clef", "clef"},                  // a surrogate pair is one separator
        {"ﬁne", "ne"},                        // the ligature ﬁ is not folded
        {"Björk\tGuðmundsdóttir\n", "bjork gudmundsdottir"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(normalizeText(in), out) << in.toStdString();
}

TEST(NormalizeName, RemovesOneLeadingArticle)
{
    // Folding comes first, so "A-Line" already reads "a line" when the article is looked for. The
    // article goes only if at least two characters remain: "a ha" becomes "ha", but "la x" stays
    // whole. It is taken off once, so "Der Der Plan" keeps its second "der".
    const Pairs cases = {
        {"The The", "the"},    {"A Line", "line"},     {"a ha", "ha"},       {"the", "the"},
        {"la x", "la x"},      {"a b", "a b"},         {"The Wolves", "wolves"}, {"Die Bären", "baren"},
        {"Les Ondes", "ondes"}, {"Das Boot", "boot"},  {"A-Line", "line"},   {"The", "the"},
        {"Le X", "le x"},      {"Der Der Plan", "der plan"}, {"Theatre", "theatre"}, {"Ladies", "ladies"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(normalizeName(in), out) << in.toStdString();
    // Unlike normalizeName, tokenize keeps a leading article. Text that folds to nothing gives an
    // empty list, not a list with one empty word.
    EXPECT_EQ(tokenize("  The  Blue--Lake "), QStringList({"the", "blue", "lake"}));
    EXPECT_TRUE(tokenize("東京").isEmpty());
}

TEST(NormalizeCatalogNumber, FoldsSeparatorsAndCase)
{
    // Separators vanish here instead of becoming blanks, and ß grows to SS. "N O N E" gives no
    // number, so the word is looked for after the separators are gone, while "N.A." turns into the
    // ordinary text NA.
    const std::initializer_list<std::pair<QString, std::optional<QString>>> cases = {
        {QString(), std::nullopt},
        {"", std::nullopt},
        {"ab 1234-c", "AB1234C"},
        {"XYZ 1064/65", "XYZ106465"},
        {"none", std::nullopt},
        {"None", std::nullopt},
        {"n/a", std::nullopt},
        {"N/A", std::nullopt},
        {"N.A.", "NA"},
        {" - ", std::nullopt},
        {"   ", std::nullopt},
        {"SHV_12·3\u00A0x\u3000y", "SHV123XY"},
        {"straße 1", "STRASSE1"},
        {"N O N E", std::nullopt},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(normalizeCatalogNumber(in), out) << in.toStdString();
}

TEST(NormalizeCatalogNumber, TreatsSpacedNaAsText)
{
    // Only exactly "N/A" means "none"; with a blank in front the separators are removed instead.
    EXPECT_EQ(normalizeCatalogNumber(" N/A"), std::optional<QString>("NA"));
}

TEST(Gtin, CheckDigits)
{
    // The digits before the last are weighted 1 and 3 in turn, with 3 next to the check digit. For
    // 400638133393 the sum is 89, and 1 is missing to the next multiple of ten, so the last digit
    // must be 1.
    EXPECT_TRUE(isValidGtin(u"4006381333931"));
    EXPECT_FALSE(isValidGtin(u"4006381333932"));  // last digit raised by one
    EXPECT_TRUE(isValidGtin(u"96385074"));
    EXPECT_TRUE(isValidGtin(u"036000291452"));
    EXPECT_TRUE(isValidGtin(u"00012345678905"));
    EXPECT_FALSE(isValidGtin(u"400638133393a"));
    EXPECT_FALSE(isValidGtin(u"400638133"));       // 9
    EXPECT_FALSE(isValidGtin(u"4006381333"));      // 10
    EXPECT_FALSE(isValidGtin(u"40063813339"));     // 11
    EXPECT_FALSE(isValidGtin(u"400638133393100")); // 15
    EXPECT_FALSE(isValidGtin(u"４００６３８１３３３９３１")); // full-width digits are not ASCII digits
}

TEST(Gtin, ExpandsUpcE)
{
    // The first digit (number system) and the last (check digit) are carried over; the sixth of
    // the six between them decides where the zeros go. In 04252614 these six are 425261: the final
    // 1 moves behind 42, four zeros follow, then 526, which gives 0 42 1 0000 526 4.
    const std::initializer_list<std::pair<QString, std::optional<QString>>> cases = {
        {"04252614", "042100005264"}, // d6 1
        {"01234505", "012000003455"}, // d6 0
        {"01234535", "012300000455"}, // d6 3
        {"01234545", "012340000055"}, // d6 4
        {"01234565", "012345000065"}, // d6 6
        {"11234575", "112345000075"}, // number system 1
        {"21234565", std::nullopt},
        {"0123456", std::nullopt},
        {"0123456a", std::nullopt},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(expandUpcE(in), out) << in.toStdString();
}

TEST(NormalizeBarcode, CanonicalLengths)
{
    // With strict set, a wrong check digit gives no result instead of the bare digits. A 14-digit
    // code that does not start with 0 is refused as well, although the check digit of
    // 10012345678902 is right: its weighted sum is 88.
    struct Case {
        QString in;
        bool strict;
        std::optional<QString> out;
    };
    // Eight digits are tried as GTIN-8 before UPC-E, since some fit both. 01234565 has the
    // weighted sum 45, so its 5 is right and it stays. 04252614 has the sum 30 and would need a 0,
    // so it is expanded instead.
    const Case cases[] = {
        {QString(), false, std::nullopt},
        {"no digits", false, std::nullopt},
        {"4 006381 333931", false, "4006381333931"},
        {"036000291452", false, "0036000291452"},   // UPC-A gains a leading 0
        {"00012345678905", false, "0012345678905"}, // GTIN-14 loses its leading 0
        {"10012345678902", false, "10012345678902"},
        {"04252614", false, "0042100005264"},       // UPC-E expanded, then as UPC-A
        {"01234565", false, "01234565"},            // valid GTIN-8 stays
        {"96385074", false, "96385074"},
        {"04252615", false, "04252615"},            // expansion invalid: keeps the 8 digits
        {"04252615", true, std::nullopt},
        {"123", false, std::nullopt},
        {"123456", false, "123456"},
        {"123456", true, std::nullopt},
        {"4006381333932", false, "4006381333932"},
        {"4006381333932", true, std::nullopt},
        {"4006381333931", true, "4006381333931"},
        {"036000291452", true, "0036000291452"},
        {"10012345678902", true, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(normalizeBarcode(c.in, c.strict), c.out) << c.in.toStdString() << (c.strict ? " strict" : "");
}

TEST(EditDistance, RestrictedDamerauLevenshtein)
{
    struct Case {
        QString a, b;
        int distance;
    };
    // In the restricted form a swapped pair may not be edited again. So "ca" to "abc" costs 3,
    // although swapping to "ac" and then inserting the b would take only 2 steps.
    const Case cases[] = {
        {"abc", "abc", 0}, {"", "abc", 3}, {"abc", "", 3},  {"abc", "acb", 1},
        {"ca", "abc", 3},  {"kitten", "sitting", 3}, {"lake", "lakes", 1}, {"river", "rvier", 1},
        {"ab", "ba", 1},   {"😀", "😁", 1},  // one differing code unit of a surrogate pair
    };
    for (const Case &c : cases) {
        EXPECT_EQ(editDistance(c.a, c.b), c.distance) << c.a.toStdString() << "/" << c.b.toStdString();
        EXPECT_EQ(editDistance(c.b, c.a), c.distance);
    }
}

TEST(TokenMatches, AllowsSmallEditsForLongerWords)
{
    struct Case {
        QString a, b;
        bool match;
    };
    // The shorter word sets the limit: below 4 letters only equal words match, from 4 letters one
    // edit is allowed, from 8 letters two. "mountain" and "mountians" use both, a swap and an
    // added letter.
    const Case cases[] = {
        {"lake", "lakes", true},  {"river", "rvier", true},       {"lake", "like", true},
        {"abc", "abd", false},    {"abc", "abc", true},           {"mountain", "montain", true},
        {"mountain", "mountians", true}, {"garden", "gordan", false}, // 6 letters, 2 edits
        {"lake", "lakers", false}, // length gap 2 with 4 letters
        {"abcdefgh", "abcdefghij", true}, {"abcdefgh", "abcdefghijk", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tokenMatches(c.a, c.b), c.match) << c.a.toStdString() << "/" << c.b.toStdString();
}

// Word matching skips words whose letters differ too much, computes only a band of the distance
// table and stops early; on every pair of short words over small alphabets (many near misses, swaps
// and repeats; digits and other letters among them) it must agree with the full table.
TEST(TokenMatches, AgreesWithTheFullDistanceOnEveryShortWordPair)
{
    // The standard fixes the sequence of mt19937, so the same pairs come up on each run and a
    // failure can be repeated. Adding or reordering draws changes all pairs after that point.
    std::mt19937 random(7);
    const QString alphabet = QStringLiteral("abcde09\u00e9\u00df");
    qsizetype letters = 3;
    // letters is read by reference, so the choice made at the start of a round applies to both
    // lambdas. With 3, only a, b and c are drawn, which makes repeats and near misses frequent.
    const auto letter = [&] { return alphabet[qsizetype(random() % std::uint32_t(letters))]; };
    const auto word = [&] {
        QString w;
        // Lengths run from 3 to 10 and so cover both sides of the limits at 4 and 8 letters.
        for (int k = 0, n = 3 + int(random() % 8); k < n; ++k)
            w.append(letter());
        return w;
    };
    for (int round = 0; round < 30000; ++round) {
        letters = round % 3 == 0 ? 3 : alphabet.size();
        const QString a = word();
        QString b = a;
        // Zero to three edits on a copy keep the pair close to the allowed distances of 1 and 2,
        // where a wrong early stop would show.
        for (int edits = int(random() % 4); edits > 0; --edits) {
            const qsizetype at = qsizetype(random() % std::uint32_t(b.size()));
            switch (random() % 4) {
            case 0: b.remove(at, 1); break;
            case 1: b.insert(at, letter()); break;
            case 2: b[at] = letter(); break;
            default:
                if (at + 1 < b.size())
                    std::swap(b[at], b[at + 1]);
            }
            // Three removals can use up a word of three letters. The modulo above needs b to be
            // non-empty.
            if (b.isEmpty())
                b = word();
        }
        const qsizetype shorter = std::min(a.size(), b.size());
        const int allowed = shorter < 8 ? 1 : 2;
        // The length gap never exceeds the distance, so testing it first changes no result and
        // only saves computing the full table.
        const bool expected = a == b
            || (shorter >= 4 && std::abs(a.size() - b.size()) <= allowed && editDistance(a, b) <= allowed);
        ASSERT_EQ(tokenMatches(a, b), expected) << a.toStdString() << "/" << b.toStdString();
    }
}

TEST(Similarity, TrigramAndWordShare)
{
    // Padding a word with two blanks in front and one behind gives four pieces for each of these.
    // They share the two that end in "a" and "ab", out of six different ones.
    EXPECT_DOUBLE_EQ(trigramSimilarity(u"abc", u"abd"), 2.0 / 6.0);
    EXPECT_DOUBLE_EQ(trigramSimilarity(u"", u"abc"), 0.0);
    EXPECT_DOUBLE_EQ(trigramSimilarity(u"abc", u"abc"), 1.0);
    EXPECT_DOUBLE_EQ(trigramSimilarity(u"aaaa", u"aaa"), 1.0); // repeated pieces count once

    struct Case {
        QString a, b;
        double similarity;
    };
    // The larger of the two shares counts. For "river song" and "river" the word share is the mean
    // of 1/2 and 1/1, 0.75, which beats 6/11.
    const Case cases[] = {
        {"Blue Lake", "blue lake", 1.0},
        {"", "anything", 0.0},
        {QString(), QString(), 0.0},
        {"東京", "東京", 0.0},           // folds to nothing
        {"Lake Blue", "Blue Lake", 1.0},  // word order ignored by the word share
        {"blue lake", "blue lakes", 1.0},
        {"river song", "river", 0.75},    // words 1/2 and 1/1; trigrams 6/11
        {"abc", "abd", 2.0 / 6.0},        // short words never match: trigrams decide
        {"xyz", "qrs", 0.0},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(textSimilarity(c.a, c.b), c.similarity) << c.a.toStdString() << "/" << c.b.toStdString();
        EXPECT_DOUBLE_EQ(textSimilarity(c.b, c.a), c.similarity);
    }
}

} // namespace
