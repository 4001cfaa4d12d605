// The manual as a PDF, read back with poppler-utils and qpdf: what a reader of the saved file gets.
#include "core/asset_bundle.h"
#include "services/help/help_loader.h"
#include "services/help/help_manual.h"
#include "support/qt_print.h"
#include "support/test_folder.h"

#include "pdf_tools.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>

using namespace quorvale;

namespace {

// The assertions below repeat these texts literally, so a change here needs one there. The
// language code goes into the subtitle so that a manual can be told from those of the other
// languages: "de" gives "Guide de" on the cover and "Quorvale – Guide de" as the document title.
ManualTexts textsFor(const QString &language)
{
    return ManualTexts{QStringLiteral("Quorvale"), QStringLiteral("Guide ") + language, QStringLiteral("Contents"),
                       QStringLiteral("Version 1.1.2 \u00B7 June 3, 2025")};
}

// GoogleTest builds a new fixture object for each test, so every test gets its own folder, while
// the fonts below are shared by all of them.
class HelpManualTest : public ::testing::Test {
protected:
    static const ManualFonts &fonts()
    {
        // A function-local static is set up on the first call, so the font files are loaded once
        // per process however many manuals the tests build.
        static const ManualFonts loaded = ManualFonts::load(*rootAssetBundle());
        return loaded;
    }

    // Returns the path, not the bytes, because PdfTools starts an external program on the file for
    // each question. The file therefore has to stay in place as long as the test still asks.
    QString write(const HelpPack &pack, const QString &name)
    {
        const QString path = _folder.file(name);
        QFile file(path);
        // EXPECT is used because a function that returns a value cannot contain an ASSERT.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(buildHelpManual(pack, fonts(), textsFor(pack.language)));
        // QFile buffers its writes. Closing flushes them before another process opens the file;
        // otherwise the tools could see a PDF that is cut short.
        file.close();
        // Kept for a look at the pages when asked for.
        if (const QString keep = qEnvironmentVariable("QUORVALE_SCREENSHOT_DIR"); !keep.isEmpty()) {
            // QFile::copy refuses to overwrite, so a copy kept from an earlier run has to go
            // first.
            QFile::remove(QDir(keep).filePath(name));
            QFile::copy(path, QDir(keep).filePath(name));
        }
        return path;
    }

    test::TestFolder _folder;
};

} // namespace

TEST_F(HelpManualTest, ManualOfEveryLanguageHasItsInformationCoverContentsAndFooters)
{
    const HelpLoader loader(rootAssetBundle());
    for (const QString language : {"en", "de", "fr", "es", "ja"}) {
        SCOPED_TRACE(language.toStdString());
        const HelpPack pack = loader.load(language);
        const test::PdfTools pdf(write(pack, language + QStringLiteral(".pdf")));
        const QString info = pdf.info();
        // pdfinfo pads its labels to a fixed column, so the run of spaces is part of the expected
        // text here and in the two lines below.
        EXPECT_TRUE(info.contains(QStringLiteral("Title:           Quorvale \u2013 Guide ") + language)) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("Author:          quorvale.app"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("Page size:       595.28 x 841.89 pts (A4)"))) << info.toStdString();
        const QStringList sizes = pdf.pageSizes();
        // A cover, the contents and at least one chapter page. This also keeps the comparison
        // below meaningful, as two empty lists would be equal.
        EXPECT_GT(sizes.size(), 2);
        // The expected size is repeated once per page, so a single page of another size, the cover
        // included, fails the test.
        EXPECT_EQ(sizes, QStringList(sizes.size(), QStringLiteral("595.28 x 841.89 pts (A4)")));

        const QString cover = pdf.text(1, 1);
        EXPECT_TRUE(cover.contains(QStringLiteral("Quorvale")));
        EXPECT_TRUE(cover.contains(QStringLiteral("Guide ") + language));
        EXPECT_TRUE(cover.contains(QStringLiteral("Version 1.1.2")));
        EXPECT_TRUE(cover.contains(QStringLiteral("support@quorvale.app")));

        // The contents on page 2 list every chapter with the page it starts on; that page shows
        // the chapter's title, and every flowing page ends with the product and its number.
        const QString contents = pdf.text(2, 3);
        EXPECT_TRUE(contents.contains(QStringLiteral("Contents")));
        // The printed number is the position in the file: the cover counts as page 1, though it is
        // not checked for a footer.
        EXPECT_TRUE(pdf.text(2, 2).contains(QStringLiteral("Quorvale \u00B7 2")));
        for (const HelpTopic &topic : pack.topics) {
            // Matches a title, its leader of dots or spaces and the number that ends the line, so
            // "Privacy . . . . 12" captures 12. The title is escaped because it may hold
            // characters with a meaning in patterns, and the multiline option lets "$" match at
            // each line end.
            const QRegularExpression line(QRegularExpression::escape(topic.title) + QStringLiteral("[ .]*(\\d+)\\s*$"),
                                          QRegularExpression::MultilineOption);
            const auto match = line.match(contents);
            // This has to be fatal: without a match the page would read as 0, and text() given 0
            // for both ends reads the whole document, where the title is sure to turn up.
            ASSERT_TRUE(match.hasMatch()) << topic.title.toStdString();
            const int page = match.captured(1).toInt();
            const QString chapterPage = pdf.text(page, page);
            // The layout mode of pdftotext keeps line breaks and column spaces. Collapsing them
            // lets a title that wraps onto a second line still match.
            EXPECT_TRUE(chapterPage.simplified().contains(topic.title)) << topic.title.toStdString();
            EXPECT_TRUE(chapterPage.contains(QStringLiteral("Quorvale \u00B7 ") + QString::number(page)));
        }
    }
}

TEST_F(HelpManualTest, OutlineHoldsEachChapterInManifestOrderWithItsSections)
{
    const HelpLoader loader(rootAssetBundle());
    for (const QString language : {"en", "de", "fr", "es", "ja"}) {
        SCOPED_TRACE(language.toStdString());
        const HelpPack pack = loader.load(language);
        const test::PdfTools pdf(write(pack, language + QStringLiteral("-outline.pdf")));
        // qpdf nests the outline: each entry carries its title, its target page counted from 1 and
        // its children under "kids".
        const QJsonArray outline = pdf.json().value(QStringLiteral("outlines")).toArray();
        ASSERT_EQ(outline.size(), pack.topics.size());
        // The named places come from pdfinfo while the outline comes from qpdf, so the page
        // numbers compared below are read by two independent tools.
        const QHash<QString, int> places = pdf.destinationPages();
        for (qsizetype i = 0; i < outline.size(); ++i) {
            const QJsonObject entry = outline.at(i).toObject();
            const HelpTopic &topic = pack.topics.at(i);
            EXPECT_EQ(entry.value(QStringLiteral("title")).toString(), topic.title);
            // The chapter's entry and its named start are the same page; its sections follow it.
            const int page = entry.value(QStringLiteral("destpageposfrom1")).toInt();
            // A name that is missing from the hash reads as 0, which is not the number of any
            // page.
            EXPECT_EQ(places.value(QStringLiteral("chapter-") + topic.id), page) << topic.id.toStdString();
            const QJsonArray sections = entry.value(QStringLiteral("kids")).toArray();
            // Each shipped chapter needs at least one section below its title, or this fails. A
            // section may share the chapter's first page, hence "greater or equal" below.
            EXPECT_FALSE(sections.isEmpty()) << topic.id.toStdString();
            for (const QJsonValue &section : sections)
                EXPECT_GE(section.toObject().value(QStringLiteral("destpageposfrom1")).toInt(), page);
        }
    }
}

TEST_F(HelpManualTest, LinksLeadToTheStartOfTheirChapterOrToTheOutsideAddress)
{
    const HelpPack pack = HelpLoader(rootAssetBundle()).load(QStringLiteral("en"));
    const test::PdfTools pdf(write(pack, QStringLiteral("links.pdf")));
    const QHash<QString, int> places = pdf.destinationPages();
    const QList<QJsonObject> links = pdf.links();
    // The order of the annotations does not matter: each flag is raised once a fitting link turns
    // up anywhere in the document.
    bool internal = false;
    bool external = false;
    for (const QJsonObject &link : links) {
        // links() has already cut the two-character type prefix that qpdf puts before strings, so
        // the name can be looked up directly among those pdfinfo reports.
        if (link.contains(QStringLiteral("dest"))) {
            // Every internal link names a chapter start that exists.
            EXPECT_TRUE(places.contains(link.value(QStringLiteral("dest")).toString()))
                << link.value(QStringLiteral("dest")).toString().toStdString();
            internal = internal || link.value(QStringLiteral("dest")).toString() == QLatin1String("chapter-online_services");
        }
        if (link.value(QStringLiteral("uri")).toString() == QLatin1String("https://www.discogs.com/settings/developers"))
            external = true;
        // A PDF rectangle is four numbers. A link without one yields an empty array and fails
        // here.
        EXPECT_EQ(link.value(QStringLiteral("rect")).toArray().size(), 4);
    }
    EXPECT_TRUE(internal);
    EXPECT_TRUE(external);
    // The link from "Getting started" to the token section lands on the first page of its chapter.
    const QString online = pdf.text(places.value(QStringLiteral("chapter-online_services")),
                                    places.value(QStringLiteral("chapter-online_services")));
    EXPECT_TRUE(online.contains(QStringLiteral("Online services")));
}

TEST_F(HelpManualTest, FontsAreEmbeddedAndJapaneseUsesNotoSansJp)
{
    const HelpLoader loader(rootAssetBundle());
    const QString english = test::PdfTools(write(loader.load(QStringLiteral("en")), QStringLiteral("en-fonts.pdf"))).fonts();
    EXPECT_TRUE(english.contains(QStringLiteral("SourceSans3"))) << english.toStdString();
    const test::PdfTools japanesePdf(write(loader.load(QStringLiteral("ja")), QStringLiteral("ja-fonts.pdf")));
    const QString japanese = japanesePdf.fonts();
    // Glyphs a font shares between characters read back as the characters the text used.
    const QString japaneseText = japanesePdf.text().simplified();
    // Collapsing white space turns a line break into a space, so a sample matches only where the
    // page keeps it on one line. The last sample covers Latin text and digits inside the Japanese
    // manual.
    for (const QString sample : {"外観と言語", "表示・検索・フィルター", "一枚ずつスキャンする", "Version 1.1.2"})
        EXPECT_TRUE(japaneseText.contains(sample)) << sample.toStdString();
    EXPECT_TRUE(japanese.contains(QStringLiteral("NotoSansJP"))) << japanese.toStdString();
    // pdffonts prints one row per font, and rows of neither family, the table header among them,
    // are passed over. The two name checks above make sure that there is a row to judge in each
    // manual.
    for (const QString &line : english.split(QLatin1Char('\n')) + japanese.split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("SourceSans3")) || line.contains(QStringLiteral("NotoSansJP"))) {
            EXPECT_TRUE(line.contains(QStringLiteral(" yes "))) << "not embedded: " << line.toStdString();
        }
    }
}

TEST_F(HelpManualTest, ListsKeepTheirNumbersAndBrokenLinksStayText)
{
    HelpPack pack;
    pack.language = QStringLiteral("en");
    // The pack is put together by hand, without a loader. Links find their chapter by the last
    // part of the asset path, which is why "more.md" in the text below reaches the second topic.
    pack.topics = {HelpTopic{QStringLiteral("notes"), QStringLiteral("Notes"), QStringLiteral("assets/help/en/notes.md"), {}, {}},
                   HelpTopic{QStringLiteral("more"), QStringLiteral("More"), QStringLiteral("assets/help/en/more.md"), {}, {}}};
    // The list starts at 3 on purpose, the nested point is indented to belong to the fourth step,
    // and "gone.md" matches no topic of this pack.
    pack.bodies.insert(QStringLiteral("notes"), QStringLiteral("# Notes\n\n"
                                                               "3. third step\n"
                                                               "4. fourth step\n"
                                                               "   - nested point\n\n"
                                                               "See [the other chapter](more.md#later), [nothing](gone.md) and "
                                                               "[the web](https://example.org/page).\n"));
    pack.bodies.insert(QStringLiteral("more"), QStringLiteral("# More\n\n## Later\n\nText &amp; more \u2715 2.\n"));
    const test::PdfTools pdf(write(pack, QStringLiteral("lists.pdf")));
    const QString text = pdf.text();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("3\\.\\s+third step")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("4\\.\\s+fourth step"))));
    // Rules out a list that is counted again from 1 instead of keeping its written start.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("1\\.\\s+third"))));
    // The entity comes out as a plain ampersand, and the sign U+2715 is written as the
    // multiplication sign U+00D7.
    EXPECT_TRUE(text.contains(QStringLiteral("Text & more \u00D7 2.")));

    QStringList targets;
    for (const QJsonObject &link : pdf.links())
        targets.append(link.contains(QStringLiteral("dest")) ? link.value(QStringLiteral("dest")).toString()
                                                             : link.value(QStringLiteral("uri")).toString());
    // Sorting makes the comparison independent of the order in which the annotations are stored.
    targets.sort();
    // Three links go in and two come out: the one to "gone.md" leaves no annotation, and
    // "more.md#later" leads to the start of its chapter, as the section part is not carried into
    // the destination name.
    EXPECT_EQ(targets, (QStringList{QStringLiteral("chapter-more"), QStringLiteral("https://example.org/page")}));
}

TEST(HelpManualName, SuggestedNameFollowsTheLanguageThatWasLoaded)
{
    const HelpLoader loader(rootAssetBundle());
    const std::pair<QString, QString> cases[] = {
        {"en-GB", "Quorvale-Manual-en.pdf"}, {"de-CH", "Quorvale-Manual-de.pdf"}, {"ja", "Quorvale-Manual-ja.pdf"},
        {"fr_FR", "Quorvale-Manual-fr.pdf"}, {"it", "Quorvale-Manual-en.pdf"},    {"pt-BR", "Quorvale-Manual-en.pdf"},
    };
    // The name is built from the language of the loaded pack, not from the locale. Italian loads
    // the English pack, so its manual is offered as "Quorvale-Manual-en.pdf".
    for (const auto &[locale, name] : cases)
        EXPECT_EQ(helpManualFileName(loader.load(locale).language), name) << locale.toStdString();
}
