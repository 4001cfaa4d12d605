// The tracklist as text: writing it, reading typed and pasted lists, title-casing.
#include "features/album/tracklist_text.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// The fourth field stays nullopt, as no list in these tests yields a value for it.
TrackInfo track(const QString &position, const QString &title, std::optional<int> seconds = std::nullopt)
{
    return TrackInfo{position, title, seconds, std::nullopt};
}

// "A1|Title|68" per track, so a failing case shows the whole list at once.
QStringList shown(const QList<TrackInfo> &tracks)
{
    // A track without a duration ends in a bare bar, as in "|A1|", so it can be told from a track
    // of 0 seconds, which would end in "|0".
    QStringList lines;
    for (const TrackInfo &t : tracks)
        lines << t.position + QLatin1Char('|') + t.title + QLatin1Char('|') +
                     (t.durationSec ? QString::number(*t.durationSec) : QString());
    return lines;
}

// One list to parse: text holds the whole list with \n between its lines, and medium decides how
// sides are numbered when the parser has to number them.
struct ParseCase {
    const char *name;
    QString text;
    MediaType medium;
    QStringList expected;
};

// EXPECT_EQ lets the remaining cases run after a failure. The trace lives for one pass of the
// loop, so a failure carries the name of its own case.
void expectParses(const QList<ParseCase> &cases)
{
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(parseTracklist(c.text, c.medium)), c.expected);
    }
}

const MediaType vinyl = MediaType::vinyl;
const MediaType cd = MediaType::cd;

} // namespace

TEST(TracklistText, TheFormsHintLineRoundTrips)
{
    const QList<TrackInfo> parsed = parseTracklist(QStringLiteral("A1  Speak To Me  1:08"), vinyl);
    // first() needs a non-empty list, so a wrong count ends the test here.
    ASSERT_EQ(parsed.size(), 1);
    EXPECT_EQ(parsed.first(), track("A1", "Speak To Me", 68));
    EXPECT_EQ(formatTracklist(parsed), QStringLiteral("A1  Speak To Me  1:08"));
}

TEST(TracklistText, Writing)
{
    EXPECT_EQ(formatTracklist({}), QString());
    // 3725 seconds are 62 * 60 + 5, hence 62:05, and 5 seconds are padded to 0:05. A track without
    // a position or duration is written without the two blanks that would set that part off.
    EXPECT_EQ(formatTracklist({track("", "Untitled"), track("B2", "Long", 3725), track("3", "Short", 5)}),
              QStringLiteral("Untitled\nB2  Long  62:05\n3  Short  0:05"));
    // Minutes only: an hour-long track is written as 62:03 and read back the same.
    EXPECT_EQ(formatTracklist(parseTracklist(QStringLiteral("1. Side Long 1:02:03"), cd)),
              QStringLiteral("1  Side Long  62:03"));
}

TEST(TracklistText, DurationsAndPositionsOfSingleLines)
{
    expectParses({
        {"duration in parentheses", "A1 Intro (3:25)", vinyl, {"A1|Intro|205"}},
        {"h:mm:ss read as seconds", "1 Suite 1:02:03", cd, {"1|Suite|3723"}},
        {"only a duration is a title", "1:08", vinyl, {"|1:08|"}},
        {"only a position is a title without position", "A1", vinyl, {"|A1|"}},
        {"a position needs its delimiter", "A1.", vinyl, {"|A1.|"}},
        {"a capital and a blank become the position", "I Want You", vinyl, {"I|Want You|"}},
        {"a word without digits is no position", "The End 2:01", vinyl, {"|The End|121"}},
        {"100 minutes stay in the title", "1. Drone  100:05", cd, {"1|Drone 100:05|"}},
        {"delimiters: dot, bracket, dash, colon",
         "1. One\n2) Two\n3 - Three\n4: Four\n5\u2013Five", cd,
         {"1|One|", "2|Two|", "3|Three|", "4|Four|", "|5\u2013Five|"}},
        {"cleaning bars and leading dashes", "A1 | Bar Song |\n- Dash Song", vinyl,
         {"A1|Bar Song|", "|Dash Song|"}},
        {"nothing but blanks and empty lines", "\n  \n\t\n", vinyl, {}},
        {"only bars", "|", vinyl, {}},
    });
}

TEST(TracklistText, UnicodeWhiteSpaceCountsAsBlank)
{
    expectParses({
        {"no-break space before the duration", "A1 Speak To Me\u00A01:08", vinyl, {"A1|Speak To Me|68"}},
        {"ideographic space after the position", "1\u3000\u6625\u306E\u6B4C 3:00", cd, {"1|\u6625\u306E\u6B4C|180"}},
        {"thin space inside a title collapses", "2. Two\u2009\u2009Words", cd, {"2|Two Words|"}},
        {"a line of no-break spaces is empty", "\u00A0\u3000\nB1 Only", vinyl, {"B1|Only|"}},
    });
}

TEST(TracklistText, RenumberingPerSide)
{
    // A side starts at a header line or where plain numbers fall back to 1. Vinyl sides become
    // letters and CD discs numbers with two-digit tracks, so the fourth line of the restart cases
    // is B1 or 2-01. Headers naming the same side again continue it: "side b", "B-Side" and "Side
    // two:" give B1, B2 and B3. Positions that already carry a letter or a disc part turn
    // renumbering off, which is why "1 Three" after "1.2" stays 1.
    expectParses({
        {"vinyl restart", "1 One\n2 Two\n3 Three\n1 Four\n2 Five", vinyl,
         {"A1|One|", "A2|Two|", "A3|Three|", "B1|Four|", "B2|Five|"}},
        {"cd restart", "1 One\n2 Two\n3 Three\n1 Four\n2 Five", cd,
         {"1-01|One|", "1-02|Two|", "1-03|Three|", "2-01|Four|", "2-02|Five|"}},
        {"no restart, no headers: as typed", "1 One\n2 Two\n3 Three", vinyl, {"1|One|", "2|Two|", "3|Three|"}},
        {"English headers, unnumbered lines, vinyl", "Side A\nOne\nTwo\nSide B:\nThree", vinyl,
         {"A1|One|", "A2|Two|", "B1|Three|"}},
        {"German headers, unnumbered lines, cd", "Seite 1\nEins\nZwei\nSeite 2\nDrei", cd,
         {"1-01|Eins|", "1-02|Zwei|", "2-01|Drei|"}},
        {"header spellings set their side", "side b\nOne\nB-Side\nTwo\nSide two:\nThree\nSEITE VIER\nFour", vinyl,
         {"B1|One|", "B2|Two|", "B3|Three|", "D1|Four|"}},
        {"numbers under headers keep their number", "Side A\n1 One\n2 Two\nSide B\n3 Three", vinyl,
         {"A1|One|", "A2|Two|", "B3|Three|"}},
        {"letter positions stay whatever the headers", "Side A\nA1 One\nSide B\nB2 Two", vinyl,
         {"A1|One|", "B2|Two|"}},
        {"disc parts stay", "1-01 One\n1.2 Two\n1 Three", cd, {"1-01|One|", "1.2|Two|", "1|Three|"}},
    });
}

TEST(TracklistText, TwoLineLayouts)
{
    // Each numbered line and the unnumbered line below it make one track, and the credit is
    // dropped. The duration may stand on either line: with credits first, 5:34 (334) comes from
    // the credit line and 3:28 (208) from the title line. A single such pair is not enough
    // evidence, so "Credits" then stays a track of its own.
    expectParses({
        {"titles first, credits below",
         "1 Wish You Were Here 5:34\nWaters/Gilmour\n2 Have A Cigar\nR. Waters\n3 Welcome To The Machine 7:31\nWaters",
         vinyl, {"1|Wish You Were Here|334", "2|Have A Cigar|", "3|Welcome To The Machine|451"}},
        {"credits first, titles below",
         "1 (Waters/Gilmour) 5:34\nWish You Were Here\n2 Words And Music: R. Waters\nHave A Cigar 3:28\n3 (Waters)\nWelcome",
         cd, {"1|Wish You Were Here|334", "2|Have A Cigar|208", "3|Welcome|"}},
        {"one pair is no layout", "1 One\nCredits\n2 Two\n3 Three", vinyl,
         {"1|One|", "|Credits|", "2|Two|", "3|Three|"}},
    });
}

TEST(TracklistText, TitleCasing)
{
    // The parser changes case for a list as a whole: it needs at least two tracks, and each title
    // must have letters, all of them capitals. One title such as "1969" or "Breathe" leaves the
    // others as typed.
    expectParses({
        {"capitals are title-cased", "1 THE DARK SIDE OF THE MOON\n2 SPEAK TO ME", vinyl,
         {"1|The Dark Side of the Moon|", "2|Speak to Me|"}},
        {"roman numerals stay", "1 PART II OF XIV\n2 ECHOES", vinyl, {"1|Part II of XIV|", "2|Echoes|"}},
        {"one track stays as typed", "1 SPEAK TO ME", vinyl, {"1|SPEAK TO ME|"}},
        {"a title without letters stops it", "1 SPEAK TO ME\n2 1969", vinyl, {"1|SPEAK TO ME|", "2|1969|"}},
        {"mixed case stays", "1 SPEAK TO ME\n2 Breathe", vinyl, {"1|SPEAK TO ME|", "2|Breathe|"}},
    });
    // These cases call titleCase() directly, so the conditions on the whole list do not apply and
    // lower-case input is changed too.
    struct Case {
        const char *title;
        const char *expected;
    };
    // Small words stay lower-case between the first and the last word: "for" ends its title and
    // becomes "For", while "in" after "(Live)" stays small. Leading brackets and apostrophes are
    // skipped to find the letter to raise, and accented letters are raised like others.
    const QList<Case> cases{
        {"the end of the world", "The End of the World"},
        {"war and peace", "War and Peace"},
        {"what is it for", "What Is It For"},
        {"rock vs. roll", "Rock vs. Roll"},
        {"(live) in berlin", "(Live) in Berlin"},
        {"\u00E9t\u00E9 \u00E0 paris", "\u00C9t\u00E9 \u00C0 Paris"},
        {"'round midnight", "'Round Midnight"},
        {"1999", "1999"},
        {"VOL. III", "Vol. III"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(titleCase(QString::fromUtf8(c.title)), QString::fromUtf8(c.expected)) << c.title;
}
