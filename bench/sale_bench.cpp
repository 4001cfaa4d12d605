// The sale list as PDF and CSV. Targets: the PDF of 500 items with covers under 2 s, beside a bare
// PDF writer that draws the same covers and texts at fixed places; the CSV of 5,000 items under
// 200 ms, beside the CSV writer given the same cells.
#include "core/asset_bundle.h"
#include "l10n/l10n_lookup.h"
#include "scenes/scene_images.h"
#include "services/import_export/csv_writer.h"
#include "services/sale/sale_export_service.h"
#include "services/sale/sale_pdf.h"
#include "support/bench_main.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

using namespace quorvale;

namespace {

// The index sets both hues and the rectangle's offset, so covers with different indexes below
// 1,800 are drawn from different values: the background hue returns after 360 covers and the
// offset after 50. The rectangle stays inside the picture, since its left edge is at most 89 and
// it is 120 wide.
QByteArray coverBytes(int index)
{
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((index * 37) % 360, 150, 210));
    QPainter painter(&image);
    painter.fillRect(QRect(40 + index % 50, 60, 120, 90), QColor::fromHsv((index * 91) % 360, 200, 120));
    painter.end();
    return scenes::jpegBytes(image, 85);
}

// Rows depend only on the index, so each run gets the same list. The baselines dereference the
// optional year, label, catalogue number, country, barcode, price and link unchecked, so each must
// stay set here.
QList<SaleItem> items(int count)
{
    QList<SaleItem> list;
    for (int i = 0; i < count; ++i) {
        SaleItem item;
        item.editionId = QString::number(i);
        // Every 25th artist is in Japanese script, 20 of 500 rows, so the text drawn is not Latin
        // alone.
        item.artist = i % 25 == 0 ? QStringLiteral("久石譲 %1").arg(i) : QStringLiteral("Artist number %1").arg(i);
        item.title = QStringLiteral("A title of some length, volume %1").arg(i);
        // The first three quarters are vinyl, rounded down: of 20 items, 0 to 14 are vinyl and 15
        // to 19 are CDs.
        item.media = i < count * 3 / 4 ? MediaType::vinyl : MediaType::cd;
        item.format = item.media == MediaType::cd ? ReleaseFormat::cd : ReleaseFormat::lp;
        item.year = 1960 + i % 60;
        item.label = QStringLiteral("Label %1").arg(i % 40);
        item.catalogNumber = QStringLiteral("CAT-%1").arg(i);
        item.country = QStringLiteral("DE");
        // Padding the index to five digits keeps every barcode at 13 digits: item 7 gets
        // 4006381300007.
        item.barcode = QStringLiteral("40063813%1").arg(i, 5, 10, QLatin1Char('0'));
        item.mediaCondition = Condition::veryGoodPlus;
        item.sleeveCondition = Condition::veryGood;
        item.quantity = 1 + i % 3;
        item.purchasePrice = 5 + i % 40;
        item.link = QStringLiteral("https://www.discogs.com/release/%1").arg(i);
        list.append(item);
    }
    return list;
}

SaleOptions purchaseList()
{
    SaleOptions options;
    options.title = QStringLiteral("Sale list");
    options.basis = SalePriceBasis::purchase;
    options.adjustment = 10;
    options.contact = QStringLiteral("anna@example.org");
    return options;
}

// Built once per count and kept, so drawing covers and loading fonts stay outside the timed loops
// and both PDF benchmarks share the same data.
const SalePdfInput &input(int count)
{
    static QHash<int, SalePdfInput> made;
    if (!made.contains(count)) {
        SalePdfInput in;
        in.items = items(count);
        in.options = purchaseList();
        // Covers run parallel to the items: the baseline pairs them by index and dereferences each
        // one.
        for (int i = 0; i < count; ++i)
            in.covers.append(coverBytes(i));
        in.date = QDate(2024, 5, 2);
        // Only the address is kept, so the looked-up texts must live as long as this cache.
        in.l10n = &lookupAppLocalizations(QStringLiteral("en"));
        in.fonts = PdfFontFiles::load(*rootAssetBundle(), QStringLiteral("assets/fonts/Roboto-Regular.ttf"),
                                      QStringLiteral("assets/fonts/Roboto-Bold.ttf"));
        in.fonts.prepare();
        made.insert(count, in);
    }
    // The reference points into the hash, and inserting another count may move its entries; each
    // benchmark therefore fetches it once per run and does not hold it across runs.
    return made[count];
}

void BM_SalePdf(benchmark::State &state)
{
    const SalePdfInput &in = input(int(state.range(0)));
    qint64 size = 0;
    for (auto _ : state)
        size = buildSalePdf(in).size();
    // Millions of bytes from the last round: 2,500,000 bytes show as 2.5.
    state.counters["MB"] = double(size) / 1e6;
}

// The least a PDF of the same covers and texts costs: decode each cover, draw it and the row's
// texts at fixed places, twelve rows a page, with the same fonts.
void BM_BaselineBarePdf(benchmark::State &state)
{
    const SalePdfInput &in = input(int(state.range(0)));
    const QStringList families = in.fonts.families();
    const AppLocalizations &l10n = *in.l10n;
    qint64 size = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // At 72 dots per inch one unit is one point, so the fixed places below are in points.
        writer.setResolution(72);
        QPainter painter(&writer);
        QFont font;
        font.setFamilies(families);
        font.setPointSizeF(10);
        painter.setFont(font);
        for (qsizetype i = 0; i < in.items.size(); ++i) {
            // The writer starts with a page open, so row 0 must not ask for one; 500 items make 42
            // pages.
            if (i > 0 && i % 12 == 0)
                writer.newPage();
            // Rows are 62 points apart: the twelfth starts at 722 and its cover ends at 780.
            const qreal top = 40 + (i % 12) * 62;
            QImage cover;
            cover.loadFromData(*in.covers[i]);
            painter.drawImage(QRectF(40, top, 58, 58), cover);
            const SaleItem &item = in.items[i];
            painter.drawText(QPointF(110, top + 12), item.artist);
            painter.drawText(QPointF(110, top + 26), item.title);
            painter.drawText(QPointF(110, top + 40), item.detailsLine(l10n));
            painter.drawText(QPointF(110, top + 52), item.conditionLine(l10n));
            painter.drawText(QPointF(480, top + 12), QString::number(*item.purchasePrice));
        }
        // Ending the painter completes the PDF in the buffer; a size read earlier would miss its
        // closing part.
        painter.end();
        size = buffer.data().size();
    }
    state.counters["MB"] = double(size) / 1e6;
}

// Takes the items directly, not the cached PDF input, so no covers are drawn for it.
void BM_SaleCsv(benchmark::State &state)
{
    const QList<SaleItem> list = items(int(state.range(0)));
    const SaleOptions options = purchaseList();
    const AppLocalizations &l10n = lookupAppLocalizations(QStringLiteral("de"));
    for (auto _ : state)
        benchmark::DoNotOptimize(SaleExportService::csv(list, options, l10n).size());
}

// The CSV writer alone, given sixteen ready cells per item.
void BM_BaselineCsvWriter(benchmark::State &state)
{
    const QList<SaleItem> list = items(int(state.range(0)));
    QList<QStringList> rows;
    // Numbers become text here, before timing starts, leaving only the writing of cells to be
    // measured.
    for (const SaleItem &item : list) {
        rows.append({item.artist, item.title, QStringLiteral("Vinyl"), QStringLiteral("LP"), QString::number(*item.year),
                     *item.label, *item.catalogNumber, *item.country, *item.barcode, QStringLiteral("VG+"),
                     QStringLiteral("VG"), QString::number(item.quantity), QStringLiteral("12,50"), QStringLiteral("EUR"),
                     QString(), *item.link});
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(CsvWriter::write(rows).size());
}

} // namespace

// Each baseline runs just before its counterpart at the same sizes, so their times can be compared
// directly.
BENCHMARK(BM_BaselineBarePdf)->Apply([](auto *b) { bench::sizes(b, {20, 500}); })->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalePdf)->Apply([](auto *b) { bench::sizes(b, {20, 500}); })->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineCsvWriter)->Apply([](auto *b) { bench::sizes(b, {500, 5000}); })->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaleCsv)->Apply([](auto *b) { bench::sizes(b, {500, 5000}); })->Unit(benchmark::kMillisecond);

QUORVALE_BENCHMARK_MAIN();
