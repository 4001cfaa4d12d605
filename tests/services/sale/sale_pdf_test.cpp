/*
 * Exports sale lists as PDF and reads them back with PDF tools, so the checks work on the
 * extracted text, fonts and page sizes. The items are built directly, without going through the
 * collection; only their covers are put into the shop's image store. One forty-item list feeds the
 * tests, cut with mid() where a shorter or single-medium list is needed. Expected texts follow the
 * current language, so a test that wants another one switches before it builds the list.
 */
#include "sale_fixture.h"

#include "scenes/scene_images.h"
#include "services/help/pdf_tools.h"
#include "services/images/image_hash.h"
#include "services/sale/sale_pdf.h"
#include "support/await.h"
#include "support/test_folder.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>

namespace quorvale::test {
namespace {

// A missing purchase price is allowed; in a list priced by purchase it is printed as "on request".
// The edition id is artist and title joined, so items that differ in either normally get different
// ids.
SaleItem item(const QString &artist, const QString &title, MediaType media, std::optional<double> purchase)
{
    SaleItem result;
    result.editionId = artist + title;
    result.artist = artist;
    result.title = title;
    result.media = media;
    result.format = media == MediaType::cd ? ReleaseFormat::cd : ReleaseFormat::lp;
    result.purchasePrice = purchase;
    result.mediaCondition = Condition::veryGoodPlus;
    result.barcode = QStringLiteral("4006381333931");
    return result;
}

QByteArray jpeg(int width, int height, const QColor &color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return scenes::jpegBytes(image, -1);
}

// A written sale list read back with the PDF tools.
struct WrittenList {
    // With a picture name, the file is also kept in the folder QUORVALE_SCREENSHOT_DIR names.
    WrittenList(SaleCollection &shop, const QList<SaleItem> &items, const SaleOptions &options, const QString &pictureName = {})
    {
        // The wait is raised to 120 seconds for the whole export.
        const QByteArray bytes = await(shop.service->pdf(items, options), std::chrono::seconds(120));
        QFile file(path);
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        if (const QByteArray dir = qgetenv("QUORVALE_SCREENSHOT_DIR"); !dir.isEmpty() && !pictureName.isEmpty()) {
            const QString target = QString::fromLocal8Bit(dir) + QLatin1Char('/') + pictureName;
            // QFile::copy does not overwrite, so a picture left by an earlier run has to go first.
            QFile::remove(target);
            QFile::copy(path, target);
        }
    }
    int pages() const
    {
        static const QRegularExpression count(QStringLiteral("Pages:\\s+(\\d+)"));
        // Without a match the captured text is empty and toInt() gives 0, so an unreadable file
        // shows up as a list with no pages.
        return count.match(tools.info()).captured(1).toInt();
    }

    // The order matters: the path is made from the folder and the tools from the path. All three
    // exist before the constructor body writes the file, so the tools may only be asked
    // afterwards.
    TestFolder folder;
    QString path = folder.file(QStringLiteral("list.pdf"));
    PdfTools tools{path};
};

// Thirty records and ten CDs, the first with Japanese texts, every third with a cover.
QList<SaleItem> mixedList(SaleCollection &shop)
{
    QList<SaleItem> items;
    for (int i = 0; i < 40; ++i) {
        // Items 0 to 29 are records and 30 to 39 are CDs; the tests cut the list at these
        // positions.
        const MediaType media = i < 30 ? MediaType::vinyl : MediaType::cd;
        // Prices run from 10 to 49, but items 3, 7, 11 and so on up to 39 have none. That leaves
        // thirty priced items.
        SaleItem next = item(QStringLiteral("Artist %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Kind of Blue %1").arg(i),
                             media, i % 4 == 3 ? std::nullopt : std::optional<double>(10 + i));
        if (i == 0) {
            next.artist = QStringLiteral("久石譲");
            next.title = QStringLiteral("風の谷のナウシカ");
        }
        if (i == 1)
            next.quantity = 3;
        if (i % 3 == 0) {
            // The hue moves with the index, 0 for item 0, 111 for item 3, 222 for item 6, so the
            // fourteen covers differ in colour.
            const QByteArray cover = jpeg(300, 200, QColor::fromHsv((i * 37) % 360, 160, 200));
            const QString hash = imageHashOf(cover);
            // The cover must be in the store under its hash before the export looks it up by that
            // hash.
            await(shop.images->put(hash, cover));
            next.cover = hash;
        }
        items.append(next);
    }
    return items;
}

SaleOptions purchaseOptions()
{
    SaleOptions options;
    options.title = QStringLiteral("Plattenbörse Köln");
    options.basis = SalePriceBasis::purchase;
    options.roundToHalf = false;
    // The tests look only for the text between the outer blanks.
    options.contact = QStringLiteral("  anna@example.org · 0171 2345678  ");
    return options;
}

TEST_F(SaleTest, TheListIsAnA4DocumentWithItsInformationFontsTotalAndPageNumbers)
{
    SaleCollection shop;
    const QList<SaleItem> items = mixedList(shop);
    const WrittenList pdf(shop, items, purchaseOptions(), QStringLiteral("sale-list-en.pdf"));

    const QString info = pdf.tools.info();
    // The blanks after each label are part of the comparison: the tool pads labels so that values
    // start in the same column.
    EXPECT_TRUE(info.contains(QStringLiteral("Title:           Plattenbörse Köln"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Author:          Quorvale"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Creator:         Quorvale"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Page size:       595.28 x 841.89 pts (A4)"))) << info.toStdString();

    const int pages = pdf.pages();
    // Fatal, because the checks below run over the page count and would say little with 0 pages.
    ASSERT_GE(pages, 3);
    EXPECT_EQ(pdf.tools.pageSizes(), QStringList(pages, QStringLiteral("595.28 x 841.89 pts (A4)")));
    double total = 0;
    // Each item counts once whatever its quantity, so item 1 with three copies adds 11, not 33.
    // Items without a price add nothing, and the sum is 870.
    for (const SaleItem &each : items)
        total += each.purchasePrice.value_or(0);
    const QString first = pdf.tools.text(1, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("Total"))) << first.toStdString();
    EXPECT_TRUE(first.contains(SaleExportService::saleMoney(QStringLiteral("EUR"), total))) << first.toStdString();
    // The expected day is the local one. The fixed clock reads 22:13 UTC, so in a zone two hours
    // ahead the list already carries the next day.
    const QString date = saleListDate(shop.now.toLocalTime().date(), currentL10n().datePattern());
    // 40 is the number of items, not of copies, which would be 42 with the three of item 1.
    EXPECT_TRUE(first.contains(currentL10n().saleExportPdfSubtitle(40, date))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("風の谷のナウシカ"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("久石譲"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Kind of Blue 2"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("3 copies"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("on request"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Condition: Record VG+"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Barcode 4006381333931"))) << first.toStdString();
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdf.tools.text(page, page);
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("anna@example.org · 0171 2345678"))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Condition on the Goldmine scale"))) << page;
        EXPECT_FALSE(text.contains(QStringLiteral("Discogs market value"))) << page; // not a market list
        // From the second page on the title must be repeated; this loop does not look for it on
        // the first.
        if (page > 1) {
            EXPECT_TRUE(text.contains(QStringLiteral("Plattenbörse Köln"))) << page;
        }
    }
    // The last item must be there too, so nothing is lost at the page breaks.
    EXPECT_TRUE(pdf.tools.text().contains(QStringLiteral("Kind of Blue 39")));

    const QString fonts = pdf.tools.fonts();
    const QStringList lines = fonts.split(QLatin1Char('\n'));
    for (const char *family : {"Roboto-Regular", "Roboto-Bold", "NotoSansJP"}) {
        const auto line = std::find_if(lines.cbegin(), lines.cend(), [&](const QString &l) { return l.contains(QLatin1String(family)); });
        // Must stop the test when the family is absent, since the next line dereferences the
        // iterator.
        ASSERT_NE(line, lines.cend()) << family << "\n" << fonts.toStdString();
        // Matches the yes/no columns of the font listing: embedded must be yes, subset may be
        // either, the Unicode map must be yes, and the object number follows. Without that map,
        // text could not be reliably copied or searched.
        EXPECT_TRUE(line->contains(QRegularExpression(QStringLiteral("\\byes\\s+(yes|no)\\s+yes\\s+\\d+")))) << line->toStdString();
    }
}

TEST_F(SaleTest, SectionHeadingsStandOnlyInAMixedList)
{
    SaleCollection shop;
    const QList<SaleItem> mixed = mixedList(shop);
    // The temporary list, and with it the folder holding the file, lives until the end of this
    // statement, after the text has been read.
    const QString both = WrittenList(shop, mixed, purchaseOptions()).tools.text();
    EXPECT_TRUE(both.contains(QStringLiteral("Records (30)"))) << both.toStdString();
    EXPECT_TRUE(both.contains(QStringLiteral("CDs (10)"))) << both.toStdString();
    EXPECT_LT(both.indexOf(QStringLiteral("Records (30)")), both.indexOf(QStringLiteral("CDs (10)")));

    // Positions 30 to 39 are the CDs, so this list has a single medium and must print neither
    // heading.
    const QList<SaleItem> cds = mixed.mid(30);
    const QString one = WrittenList(shop, cds, purchaseOptions()).tools.text();
    EXPECT_FALSE(one.contains(QStringLiteral("CDs (")) || one.contains(QStringLiteral("Records (")));
    EXPECT_TRUE(one.contains(QStringLiteral("Kind of Blue 35")));
}

TEST_F(SaleTest, AJapaneseListPrintsItsOwnTextsAndTheMarketNote)
{
    language(QStringLiteral("ja"));
    SaleCollection shop;
    // The first twelve items are all records. Only item 0 gets a market price below, so the others
    // have to print the "on request" text.
    QList<SaleItem> items = mixedList(shop).mid(0, 12);
    MarketPrice price;
    price.price = 2500;
    price.currency = QStringLiteral("JPY");
    items[0].market = price;
    SaleOptions options = purchaseOptions();
    options.title = QStringLiteral("売却リスト");
    options.basis = SalePriceBasis::market;
    options.currency = QStringLiteral("JPY");
    options.contact.reset();
    const WrittenList pdf(shop, items, options, QStringLiteral("sale-list-ja.pdf"));
    // Japanese lines break anywhere: compare without the blanks and breaks of the layout.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Both the page text and each expected text lose their blanks, otherwise a title broken over
    // two lines would not be found.
    const QString text = pdf.tools.text().remove(blanks);
    for (QString expected : {QStringLiteral("売却リスト"), QStringLiteral("風の谷のナウシカ"),
                             currentL10n().saleExportPdfPage(1, pdf.pages()), currentL10n().saleExportPdfOnRequest(),
                             currentL10n().saleExportPdfMarketNote(), QStringLiteral("￥2,500")}) {
        expected.remove(blanks);
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    }
}

TEST_F(SaleTest, AMissingFontOrAnUnreadableCoverFailsTheExport)
{
    SaleCollection shop;
    QList<SaleItem> items = mixedList(shop).mid(0, 2);
    TestFolder empty;
    // An asset bundle over an empty folder has no font to offer, while the collection and images
    // are the working ones.
    const SaleExportService fontless(shop.collection, shop.images, std::make_shared<FolderAssetBundle>(empty.path()));
    EXPECT_THROW(await(fontless.pdf(items, purchaseOptions())), std::exception);

    // A thumbnail that is no picture.
    QFile spoiled(shop.images->thumbPath(*items[0].cover));
    // Item 0 has a cover because its index is divisible by three; item 1 has none, so this
    // thumbnail is the only one the export can stumble over.
    ASSERT_TRUE(spoiled.open(QIODevice::WriteOnly | QIODevice::Truncate));
    spoiled.write("not a picture");
    // Closing writes out the buffered bytes before the export opens the file.
    spoiled.close();
    EXPECT_THROW(await(shop.service->pdf(items, purchaseOptions())), std::exception);

    // A cover the store no longer holds prints the placeholder.
    items[0].cover = QString(64, QLatin1Char('a'));
    // The spoiled thumbnail is still on disk, but no item refers to it any more.
    EXPECT_NO_THROW(await(shop.service->pdf(items, purchaseOptions())));
}

} // namespace
} // namespace quorvale::test
