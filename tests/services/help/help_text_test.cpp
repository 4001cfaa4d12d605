// Headings, anchors, link targets and search over chapter texts.
#include "services/help/help_headings.h"
#include "services/help/help_links.h"
#include "services/help/help_search.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// Folds level and slug into one string, so that a whole chapter compares as a plain list: "##
// Getting a Discogs token" becomes "2:getting-a-discogs-token".
QStringList slugsOf(const QString &markdown)
{
    QStringList slugs;
    for (const HelpHeading &heading : helpHeadings(markdown))
        slugs.append(QString::number(heading.level) + QLatin1Char(':') + heading.slug);
    return slugs;
}

} // namespace

TEST(HelpHeadings, SlugsFollowTheHeadingRules)
{
    // Each space becomes its own hyphen after punctuation is dropped, so "Sync & backup" gives
    // "sync--backup". Repeats are counted per base slug: in "a", "a", "a-1" the second heading
    // becomes "a-1", and the third, the first of its own base, stays "a-1" too. Slugs are
    // therefore not unique within a chapter.
    const struct {
        const char *name;
        QString markdown;
        QStringList slugs;
    } cases[] = {
        {"plain", "## Getting a Discogs token", {"2:getting-a-discogs-token"}},
        {"punctuation dropped, spaces kept one by one", "# Sync & backup", {"1:sync--backup"}},
        {"link, emphasis and code", "## [Sharing](x.md) *your* `list`", {"2:sharing-your-list"}},
        {"image reads as its text", "### ![Cover](c.png) art", {"3:cover-art"}},
        {"closing hashes", "## Title ##", {"2:title"}},
        {"a final hash belongs to the closing sequence", "# C#", {"1:c"}},
        {"no space after the hashes", "#Title", {}},
        {"seven hashes", "####### Deep", {}},
        {"three spaces indent", "   # Indented", {"1:indented"}},
        {"four spaces indent", "    # Code", {}},
        {"duplicates counted per base", "# Notes\n## Notes\n## Notes", {"1:notes", "2:notes-1", "2:notes-2"}},
        {"suffixed slug meets a later base", "# a\n# a\n# a-1", {"1:a", "1:a-1", "1:a-1"}},
        {"fenced code", "```\n# not a heading\n```\n# After", {"1:after"}},
        {"tilde closes a backtick fence", "```\n# no\n~~~\n# yes", {"1:yes"}},
        {"indented fence", "  ```sh\n# no\n  ```\n## yes", {"2:yes"}},
        {"CR LF line ends", "# One\r\n\r\n## Two\r\n", {"1:one", "2:two"}},
        {"letters of other scripts", "## Café über 日本語 ①", {"2:café-über-日本語-①"}},
        {"underscore kept", "## snake_case name", {"2:snake_case-name"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(slugsOf(c.markdown), c.slugs) << c.name;
}

TEST(HelpSections, SectionsStartAtTheHeadingsOfTheSameWalk)
{
    // The "#" line inside the fence must not open a section, so this text has two headings and,
    // with the intro, three sections.
    const QString markdown = QStringLiteral("Intro line\n\n# First\ntext\n```\n# fenced\n```\n## Second\n\nmore\n");
    const QList<HelpSection> sections = splitHelpSections(markdown);
    ASSERT_EQ(sections.size(), 3);
    // The first field is an index into the list helpHeadings returns for the same text, and it is
    // empty for what stands before the first heading. Blank lines at the ends of a section are
    // trimmed.
    EXPECT_EQ(sections[0], (HelpSection{std::nullopt, QStringLiteral("Intro line")}));
    EXPECT_EQ(sections[1], (HelpSection{0, QStringLiteral("# First\ntext\n```\n# fenced\n```")}));
    EXPECT_EQ(sections[2], (HelpSection{1, QStringLiteral("## Second\n\nmore")}));
    // Both functions must agree on what a heading is, or the section indexes 0 and 1 would point
    // at the wrong entries.
    EXPECT_EQ(helpHeadings(markdown).size(), 2);

    // Nothing before the first heading: no empty section; a text without headings is one section.
    EXPECT_EQ(splitHelpSections(QStringLiteral("\n\n# Only\n")).size(), 1);
    EXPECT_EQ(splitHelpSections(QStringLiteral("just text")),
              (QList<HelpSection>{{std::nullopt, QStringLiteral("just text")}}));
    EXPECT_TRUE(splitHelpSections(QString()).isEmpty());
}

TEST(HelpLinkTargets, TargetsAreParsedAsTheHelpReadsThem)
{
    using T = HelpLinkTarget;
    // A target holds file, anchor and external address in that order. In the cases below an
    // external address stands alone, while a file may come with an anchor.
    const auto external = [](const char *url) { return T{std::nullopt, std::nullopt, QUrl(QString::fromUtf8(url))}; };
    const auto file = [](const char *name, std::optional<QString> anchor = std::nullopt) {
        return T{QString::fromUtf8(name), std::move(anchor), std::nullopt};
    };
    // Folders are dropped from a file target and its case is kept, so "../de/Other.MD" gives
    // "Other.MD". An empty anchor counts as none: "other.md#" is just the file, and a lone "#" is
    // no target. Percent codes are decoded only if they form valid UTF-8: "%C3%A9" becomes "é",
    // but "%E0", "%zz" and "50%" stay as written.
    const struct {
        std::optional<QString> text;
        std::optional<T> target;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {"  ", std::nullopt},
        {"#", std::nullopt},
        {"image.png", std::nullopt},
        {"../images/", std::nullopt},
        {"https://example.org/a?b=c", external("https://example.org/a?b=c")},
        {"HTTPS://EXAMPLE.ORG/", external("HTTPS://EXAMPLE.ORG/")},
        {"MailTo:help@example.org", external("MailTo:help@example.org")},
        {"http://exa mple.org", std::nullopt},
        {"other.md", file("other.md")},
        {"other.md#", file("other.md")},
        {"other.md#x", file("other.md", "x")},
        {"../de/Other.MD", file("Other.MD")},
        {"notes.md#Caf%C3%A9", file("notes.md", "Café")},
        {"notes.md#%E0", file("notes.md", "%E0")},
        {"notes.md#%zz", file("notes.md", "%zz")},
        {"notes.md#50%", file("notes.md", "50%")},
        {"#setup", T{std::nullopt, "setup", std::nullopt}},
        {"#caf%C3%A9", T{std::nullopt, "café", std::nullopt}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HelpLinkTarget::parse(c.text), c.target) << c.text.value_or("<none>").toStdString();
}

TEST(HelpAnchors, EnglishAnchorsResolveInTranslatedChaptersOnlyWhereTheLevelsAgree)
{
    const QList<HelpHeading> english{{2, "setup"}, {2, "sharing"}};
    // The extra level 3 heading shifts the second half: English index 1 has level 2, but index 1
    // here has level 3.
    const QList<HelpHeading> german{{2, "einrichten"}, {3, "details"}, {2, "teilen"}};
    const QList<HelpHeading> matching{{2, "einrichten"}, {2, "teilen"}};
    // An anchor is first sought among the English slugs, and its index counts only if the shown
    // heading there has the same level. "sharing" is at index 1, where the German list has level
    // 3, so the shown slugs are tried next and hold no such name. "teilen" is no English slug and
    // is found directly at index 2.
    const struct {
        const char *name;
        QString anchor;
        std::optional<QList<HelpHeading>> english;
        QList<HelpHeading> shown;
        // The position in the shown headings, not in the English ones.
        std::optional<int> index;
    } cases[] = {
        {"same index and level", "sharing", english, matching, 1},
        {"capitals", "Setup", english, matching, 0},
        {"level differs: own slugs, none found", "sharing", english, german, std::nullopt},
        {"level differs: own slug found", "teilen", english, german, 2},
        {"no English headings", "details", std::nullopt, german, 1},
        {"English anchor beyond the shown headings", "sharing", english, QList<HelpHeading>{{2, "x"}}, std::nullopt},
        {"unknown", "missing", english, matching, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(resolveHelpAnchor(c.anchor, c.english, c.shown), c.index) << c.name;
}

TEST(HelpSearch, QueriesMatchAcrossApostrophesAndCase)
{
    // The hits below are spread over the fields: "don't" and "42" are keywords, and "stays" is
    // found in the excerpt.
    const HelpTopic topic{"privacy", "Privacy", "assets/help/en/privacy.md", {"don't", "42"}, "What stays home"};
    // The chapter text is searched along with the topic's own fields, so "keyring" matches only
    // once that text is passed in. A blank query matches any topic. The straight, the curly and
    // the modifier-letter apostrophe count as the same character, and a query may also include
    // Markdown signs such as "**".
    const struct {
        QString query;
        QString chapter;
        bool matches;
    } cases[] = {
        {"Don\u2019t", {}, true},
        {"DON'T", {}, true},
        {"stays", {}, true},
        {"  ", {}, true},
        {"42", {}, true},
        {"keyring", {}, false},
        {"keyring", "Secrets live in the **keyring**", true},
        {"**keyring", "Secrets live in the **keyring**", true},
        {"ʼs", "the user\u2019s folder", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(topic.matchesQuery(c.query, c.chapter), c.matches) << c.query.toStdString();
}

TEST(HelpSearch, HighlightMarksEveryHitOnceAndKeepsTheText)
{
    // Puts brackets around the marked runs so that a result reads as one string, and checks on
    // each call that the runs joined together give back the text unchanged.
    const auto runs = [](const QString &text, const QString &query) {
        QStringList marked;
        QString spelled;
        for (const HighlightRun &run : highlightedSpan(text, helpHighlightPattern(query))) {
            marked.append(run.highlighted ? QLatin1Char('[') + run.text + QLatin1Char(']') : run.text);
            spelled += run.text;
        }
        EXPECT_EQ(spelled, text);
        return marked.join(QString());
    };
    EXPECT_EQ(runs("don't DON\u2019T do", "Don\u2019t"), "[don't] [DON\u2019T] do");
    // The query is taken literally, not as a pattern: the dot does not match the "x" in "axb", and
    // the brackets and plus sign in the next line need no escaping by the caller.
    EXPECT_EQ(runs("a.b axb", "a.b"), "[a.b] axb");
    EXPECT_EQ(runs("(1+1) [x]", "(1+1)"), "[(1+1)] [x]");
    EXPECT_EQ(runs("Sync & sync", "SYNC"), "[Sync] & [sync]");
    EXPECT_EQ(runs("日本語の本", "本"), "日[本]語の[本]");
    // A blank query yields no pattern, and the text then comes back as a single unmarked run.
    EXPECT_EQ(runs("plain", " "), "plain");
    EXPECT_FALSE(helpHighlightPattern("  ").has_value());

    // A pattern that can match nothing adds no empty marked runs.
    const QRegularExpression empty(QStringLiteral("x*"));
    // "x*" also matches the empty string before "a" and around "b". Those matches are skipped
    // without splitting the plain text, which leaves just the one marked run "xx".
    QList<HighlightRun> parts = highlightedSpan(QStringLiteral("axxb"), empty);
    EXPECT_EQ(parts, (QList<HighlightRun>{{"a", false}, {"xx", true}, {"b", false}}));
}
