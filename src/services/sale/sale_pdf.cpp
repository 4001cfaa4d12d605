/*
 * Lays out a sale list as A4 pages, paints them through QPdfWriter and hands the bytes to
 * decoratePdf(). buildSalePdf() sets up the writer first, because SaleDocument reads the page size
 * from it. The SaleDocument constructor computes prices, decodes covers and fixes the place of
 * every heading and row, so the page count is known before painting starts. Painting then walks
 * those places page by page and changes nothing in the document. Items, covers, prices and rows
 * are parallel lists joined by index.
 */
#include "services/sale/sale_pdf.h"

#include "core/build_info.h"
#include "l10n/app_localizations.h"
#include "services/pdf/pdf_decorations.h"
#include "services/pdf/pdf_flow.h"
#include "services/sale/sale_export_service.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <stdexcept>

namespace quorvale {
namespace {

const QColor kText(0x1C, 0x1B, 0x1F);
const QColor kGrey(0x6B, 0x6B, 0x73);
const QColor kAccent(0xE0, 0x7A, 0x5F);
const QColor kRowLine(0xE2, 0xE2, 0xE6);
const QColor kPlaceholder(0xF0, 0xF0, 0xF2);
// Lengths are in points, since the writer runs at 72 dots per inch.
constexpr qreal kMarginX = 40;
constexpr qreal kMarginY = 36;
constexpr qreal kCover = 58;
constexpr qreal kGap = 12;
constexpr qreal kPriceWidth = 80;
constexpr qreal kRowPadding = 7;
constexpr qreal kRowLineWidth = 0.6;
// Covers are kept at three pixels per point: sharp in print, small in the file.
constexpr int kCoverPixels = 174;

using Paragraph = std::shared_ptr<PdfFlow::Paragraph>;

// One row's texts, laid out at their widths.
struct Row {
    Paragraph artist;
    Paragraph title;
    Paragraph details;
    Paragraph condition; // may be null
    Paragraph barcode;   // may be null
    Paragraph price;     // the price or "on request"; may be null
    Paragraph copies;    // may be null
    // paintRow() draws the line at top + height, so place() is given the line's width on top of
    // this.
    qreal height = 0;    // padding included, line excluded
};

// A section title with its share of the body: 6 points above the text and 2 below. paint() repeats
// the 6 as an offset.
struct Heading {
    Paragraph text;
    qreal height = 0; // space above and below included
};

// What a page shows in its body: headings and rows at heights from the page's top.
struct Placed {
    // Set for a heading, null for a row. The object belongs to _headings.
    const Heading *heading = nullptr;
    // Index into the rows, covers and items; -1 for a heading.
    int row = -1;
    qreal top = 0;
};

// A cover scaled to fill the square and centred, at the printed resolution.
QImage coverImage(const QByteArray &bytes)
{
    QImage image;
    // Bytes that do not decode end the whole export here, so a null QImage in _covers can stand
    // for an item without a picture.
    if (!image.loadFromData(bytes) || image.isNull())
        throw std::runtime_error("a cover picture could not be read");
    // A picture of 600 by 500 gives a side of 500 and a crop starting at x = 50, y = 0, which
    // loses 50 pixels left and right.
    const int side = std::min(image.width(), image.height());
    const QRect square((image.width() - side) / 2, (image.height() - side) / 2, side, side);
    // The crop is already square, so ignoring the aspect ratio distorts nothing.
    return image.copy(square).scaled(kCoverPixels, kCoverPixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

// The measured document. It keeps references to the input and its language, so both must outlive
// it. paint() expects an index from 0 to pageCount() - 1.
class SaleDocument {
public:
    // Initialisers run in the order of the member declarations: _width and _flow need _page, so
    // _page has to stay declared before them.
    SaleDocument(const SalePdfInput &input, QPdfWriter &writer, const QStringList &families)
        : _in(input), _l10n(*input.l10n), _page(writer.pageLayout().fullRectPoints().size()),
          _width(_page.width() - 2 * kMarginX), _flow(&writer, families, PdfPageFrame{_page, {}, 0}, 0)
    {
        // Prices have to be ready before layOut(), which uses them for the rows and for the
        // header's total.
        for (const SaleItem &item : _in.items)
            _prices.append(SaleExportService::salePrice(item, _in.options));
        // An item without a picture still gets an entry; leaving it out would shift the later
        // covers to the wrong rows.
        for (const std::optional<QByteArray> &bytes : _in.covers)
            _covers.append(bytes ? coverImage(*bytes) : QImage());
        layOut();
    }

    int pageCount() const { return int(_pages.size()); }

    void paint(QPainter &painter, int index) const
    {
        // The first page has the full header and later pages a small title, which is why the body
        // starts at a different height on each kind.
        if (index == 0)
            paintFirstHeader(painter);
        else
            _otherTitle->paint(painter, QPointF(kMarginX, kMarginY));
        for (const Placed &placed : _pages[std::size_t(index)]) {
            if (placed.heading)
                placed.heading->text->paint(painter, QPointF(kMarginX, placed.top + 6));
            else
                paintRow(painter, placed.row, placed.top);
        }
        paintFooter(painter, index);
    }

    // Every text the document may print, for the fonts' text maps.
    QString allText() const
    {
        // Texts that take a number are sampled with 1 or 2, and the digits at the end stand in for
        // other numbers. CDLP holds the letters drawn in place of a missing cover.
        QString all = _in.options.title + _l10n.saleExportPdfTotal() + _l10n.saleExportPdfSubtitle(1, {})
                      + _l10n.saleExportPdfGradingNote() + _l10n.saleExportPdfMarketNote() + _l10n.saleExportPdfOnRequest()
                      + _l10n.saleExportPdfPage(1, 2) + _in.options.contact.value_or(QString()) + _l10n.saleExportPdfSectionCds(1)
                      + _l10n.saleExportPdfSectionRecords(1) + QStringLiteral("CDLP0123456789");
        for (const SaleItem &item : _in.items)
            all += item.artist + item.title + item.detailsLine(_l10n) + item.conditionLine(_l10n) + item.barcode.value_or(QString());
        return all;
    }

private:
    Paragraph text(const QString &value, qreal size, bool bold, const QColor &color, qreal width) const
    {
        return _flow.paragraph(pdfText({pdfRun(value)}, PdfTextStyle{size, bold, false, color, 0}), width);
    }

    // Decides whether the header has a total at all: a list without prices shows none instead of
    // zero.
    bool anyPrice() const
    {
        return std::any_of(_prices.cbegin(), _prices.cend(), [](const auto &price) { return price.has_value(); });
    }

    // Works from the outside in: the headers give the body's top, the footer its bottom, and then
    // the rows are measured and spread over pages. The placing loop reads all of these results, so
    // it has to come last.
    void layOut()
    {
        layOutHeaders();
        layOutFooter();
        // On a page 595 points wide: 595 - 80 of margins is 515, less 58 for the cover, 24 for two
        // gaps and 80 for the price leaves 353.
        const qreal textWidth = _width - kCover - 2 * kGap - kPriceWidth;
        for (qsizetype i = 0; i < _in.items.size(); ++i)
            _rows.push_back(rowOf(_in.items[i], _prices[i], textWidth));
        // Headings are used when both media occur. For an empty list the predicate is not called,
        // so first() is not reached.
        const bool mixed = std::any_of(_in.items.cbegin(), _in.items.cend(), [&](const SaleItem &item) {
            return item.media != _in.items.first().media;
        });

        // With a footer 20 points high, the body of a page 842 high ends at 842 - 36 - 20 - 10 =
        // 776.
        const qreal bottom = _page.height() - kMarginY - _footerHeight - 10;
        // One page exists from the start, so an empty list still yields a page with header and
        // footer.
        _pages.emplace_back();
        qreal y = _firstBodyTop;
        const auto place = [&](Placed placed, qreal height, qreal keepWith) {
            // keepWith counts for this decision but does not move y. A block taller than the body
            // goes on an empty page anyway; without the second condition a blank page would be
            // left in front of it.
            if (y + height + keepWith > bottom && !_pages.back().empty()) {
                _pages.emplace_back();
                y = _otherBodyTop;
            }
            placed.top = y;
            _pages.back().push_back(placed);
            y += height;
        };
        for (int i = 0; i < int(_rows.size()); ++i) {
            const SaleItem &item = _in.items[i];
            // Three records followed by two CDs get headings at i = 0 and i = 3. Each change of
            // medium starts a section, so the items have to arrive grouped by medium.
            if (mixed && (i == 0 || _in.items[i - 1].media != item.media)) {
                // Placed stores a plain pointer, and the unique_ptr keeps the heading at its
                // address while the vector grows.
                _headings.push_back(std::make_unique<Heading>(headingOf(item.media, i)));
                // The first row's height is passed as keepWith, so a heading does not end a page
                // alone. With 60 points left, a heading of 25 and a row of 72 both move on.
                place(Placed{_headings.back().get(), -1, 0}, _headings.back()->height, _rows[std::size_t(i)].height);
            }
            place(Placed{nullptr, i, 0}, _rows[std::size_t(i)].height + kRowLineWidth, 0);
        }
    }

    // Counts the run of equal media from first, so the number is that of this section and not of
    // the whole list.
    Heading headingOf(MediaType media, int first) const
    {
        int count = 0;
        for (qsizetype i = first; i < _in.items.size() && _in.items[i].media == media; ++i)
            ++count;
        const QString label = media == MediaType::cd ? _l10n.saleExportPdfSectionCds(count)
                                                     : _l10n.saleExportPdfSectionRecords(count);
        Paragraph paragraph = text(label, 12, true, kAccent, _width);
        return Heading{paragraph, 6 + paragraph->height + 2};
    }

    Row rowOf(const SaleItem &item, const std::optional<double> &price, qreal textWidth) const
    {
        Row row;
        row.artist = text(item.artist, 10.5, true, kText, textWidth);
        row.title = text(item.title, 10.5, false, kText, textWidth);
        row.details = text(item.detailsLine(_l10n), 8.5, false, kGrey, textWidth);
        if (const QString condition = item.conditionLine(_l10n); !condition.isEmpty())
            row.condition = text(_l10n.saleExportPdfCondition(condition), 8.5, false, kGrey, textWidth);
        if (item.barcode && !item.barcode->isEmpty())
            row.barcode = text(_l10n.saleExportPdfBarcode(*item.barcode), 7.5, false, kGrey, textWidth);
        // Without a price the row says "on request", unless the basis is none; then the price
        // column stays empty.
        if (price)
            row.price = text(SaleExportService::saleMoney(_in.options.currency, *price, _l10n), 13, true, kText, kPriceWidth);
        else if (_in.options.basis != SalePriceBasis::none)
            row.price = text(_l10n.saleExportPdfOnRequest(), 9, false, kGrey, kPriceWidth);
        if (item.quantity > 1)
            row.copies = text(_l10n.saleExportPdfCopies(item.quantity), 8, false, kGrey, kPriceWidth);

        // The 3 points before the details match the step in paintRow(). Changing one alone would
        // shift the texts against the row's height.
        qreal textHeight = row.artist->height + row.title->height + 3 + row.details->height;
        for (const Paragraph &extra : {row.condition, row.barcode})
            textHeight += extra ? extra->height : 0;
        const qreal priceHeight = (row.price ? row.price->height : 0) + (row.copies ? row.copies->height : 0);
        // The tallest column decides. With texts of 45 and a price of 16 the cover's 58 wins, and
        // the row is 7 + 58 + 7 = 72 high.
        row.height = kRowPadding + std::max({kCover, textHeight, priceHeight}) + kRowPadding;
        return row;
    }

    void layOutHeaders()
    {
        qreal rightWidth = 0;
        if (anyPrice()) {
            double total = 0;
            // Items without a price add zero.
            for (const auto &price : _prices)
                total += price.value_or(0);
            _totalLabel = text(_l10n.saleExportPdfTotal(), 8.5, false, kGrey, _width / 2);
            _total = text(SaleExportService::saleMoney(_in.options.currency, total, _l10n), 14, true, kText, _width / 2);
            rightWidth = std::max(_totalLabel->lastLineWidth(), _total->lastLineWidth());
        }
        // Keeps the title clear of the total. A total 90 points wide leaves it 515 - 90 - 12 =
        // 413; without a total it has the full 515.
        const qreal leftWidth = _width - (rightWidth > 0 ? rightWidth + kGap : 0);
        _title = text(_in.options.title, 22, true, kText, leftWidth);
        const QString date = saleListDate(_in.date, _l10n.datePattern());
        _subtitle = text(_l10n.saleExportPdfSubtitle(_in.items.size(), date), 9.5, false, kGrey, leftWidth);
        const qreal left = _title->height + 3 + _subtitle->height;
        const qreal right = _total ? _totalLabel->height + _total->height : 0;
        // The accent bar sits 10 points below the taller header column; it is 2 thick and followed
        // by 14 of space.
        _accentTop = kMarginY + std::max(left, right) + 10;
        _firstBodyTop = _accentTop + 2 + 14;

        _otherTitle = text(_in.options.title, 9, false, kGrey, _width);
        _otherBodyTop = kMarginY + _otherTitle->height + 10;
    }

    void layOutFooter()
    {
        // The widest page number the footer may show sets the room its left column leaves.
        _pageWidth = text(_l10n.saleExportPdfPage(888, 888), 8, false, kGrey, _width / 2)->lastLineWidth();
        const qreal leftWidth = _width - _pageWidth - kGap;
        // A contact made of blanks counts as none and leaves _contact null.
        const QString contact = _in.options.contact.value_or(QString()).trimmed();
        if (!contact.isEmpty())
            _contact = text(contact, 9, false, kText, leftWidth);
        QString notes = _l10n.saleExportPdfGradingNote();
        if (_in.options.basis == SalePriceBasis::market)
            notes += QStringLiteral(" \u00B7 ") + _l10n.saleExportPdfMarketNote();
        _notes = text(notes, 7.5, false, kGrey, leftWidth);
        // Contact and notes are stacked on the left, the page number stands alone on the right.
        // The taller side is what layOut() takes off each page.
        const qreal left = (_contact ? _contact->height : 0) + _notes->height;
        const qreal right = text(_l10n.saleExportPdfPage(1, 1), 8, false, kGrey, _width)->height;
        _footerHeight = std::max(left, right);
    }

    void paintFirstHeader(QPainter &painter) const
    {
        _title->paint(painter, QPointF(kMarginX, kMarginY));
        _subtitle->paint(painter, QPointF(kMarginX, kMarginY + _title->height + 3));
        if (_total) {
            // Stepping back from the right margin by the last line's width right-aligns a text of
            // one line.
            const qreal right = _page.width() - kMarginX;
            _totalLabel->paint(painter, QPointF(right - _totalLabel->lastLineWidth(), kMarginY));
            _total->paint(painter, QPointF(right - _total->lastLineWidth(), kMarginY + _totalLabel->height));
        }
        painter.fillRect(QRectF(kMarginX, _accentTop, _width, 2), kAccent);
    }

    void paintRow(QPainter &painter, int index, qreal top) const
    {
        const Row &row = _rows[std::size_t(index)];
        const SaleItem &item = _in.items[index];
        const QRectF cover(kMarginX, top + kRowPadding, kCover, kCover);
        QPainterPath rounded;
        rounded.addRoundedRect(cover, 3, 3);
        const QImage &image = _covers[index];
        if (!image.isNull()) {
            // The rounded clip would also cut everything painted later, so it is undone right
            // after the picture.
            painter.save();
            painter.setClipPath(rounded);
            painter.drawImage(cover, image);
            painter.restore();
        } else {
            painter.fillPath(rounded, kPlaceholder);
            painter.setPen(kGrey);
            painter.setFont(_flow.font(PdfTextStyle{10, false, false, kGrey, 0}));
            painter.drawText(cover, Qt::AlignCenter, item.media == MediaType::cd ? QStringLiteral("CD") : QStringLiteral("LP"));
        }

        const qreal x = kMarginX + kCover + kGap;
        qreal y = top + kRowPadding;
        for (const Paragraph &paragraph : {row.artist, row.title, row.details, row.condition, row.barcode}) {
            if (!paragraph)
                continue;
            // Comparing the shared pointers finds the details paragraph, which gets the gap that
            // rowOf() counted.
            if (paragraph == row.details)
                y += 3;
            paragraph->paint(painter, QPointF(x, y));
            y += paragraph->height;
        }

        const qreal right = _page.width() - kMarginX;
        // The price column starts again at the row's top, beside the texts.
        y = top + kRowPadding;
        for (const Paragraph &paragraph : {row.price, row.copies}) {
            if (!paragraph)
                continue;
            paragraph->paint(painter, QPointF(right - paragraph->lastLineWidth(), y));
            y += paragraph->height;
        }
        painter.fillRect(QRectF(kMarginX, top + row.height, _width, kRowLineWidth), kRowLine);
    }

    void paintFooter(QPainter &painter, int index) const
    {
        const qreal bottom = _page.height() - kMarginY;
        // Laid out while painting, because the page count is not known before layOut() is done.
        // The extra point gives a number as wide as the sample some slack before it would wrap.
        const Paragraph number = text(_l10n.saleExportPdfPage(index + 1, pageCount()), 8, false, kGrey, _pageWidth + 1);
        number->paint(painter, QPointF(_page.width() - kMarginX - number->lastLineWidth(), bottom - number->height));
        // Stacked upwards from the bottom margin: the notes stand lowest, the contact directly
        // above them.
        qreal y = bottom - _notes->height;
        _notes->paint(painter, QPointF(kMarginX, y));
        if (_contact)
            _contact->paint(painter, QPointF(kMarginX, y - _contact->height));
    }

    const SalePdfInput &_in;
    const AppLocalizations &_l10n;
    QSizeF _page;
    qreal _width;
    PdfFlow _flow;
    QList<std::optional<double>> _prices;
    QList<QImage> _covers;
    std::vector<Row> _rows;
    std::vector<std::unique_ptr<Heading>> _headings;
    std::vector<std::vector<Placed>> _pages;
    // _totalLabel and _total are set together or stay null together; _contact may be null too.
    Paragraph _title, _subtitle, _totalLabel, _total, _otherTitle, _contact, _notes;
    qreal _accentTop = 0, _firstBodyTop = 0, _otherBodyTop = 0, _footerHeight = 0, _pageWidth = 0;
};

} // namespace

// Fills in the pattern's tokens: "dd.MM.yyyy" for 7 March 2024 gives "07.03.2024". Other
// characters, a single d or M included, stay as they are.
QString saleListDate(const QDate &date, const QString &datePattern)
{
    QString text = datePattern;
    text.replace(QStringLiteral("yyyy"), QString::number(date.year()));
    text.replace(QStringLiteral("MM"), QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0')));
    text.replace(QStringLiteral("dd"), QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0')));
    return text;
}

QByteArray buildSalePdf(const SalePdfInput &input)
{
    if (!input.l10n)
        throw std::invalid_argument("a sale list needs its language");
    const QStringList families = input.fonts.families();

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // Without page margins the painter's origin is the sheet's corner; SaleDocument adds its own
    // margins.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    // One painter unit is then one point, so the layout measured in points is painted without
    // scaling.
    writer.setResolution(72);
    writer.setTitle(input.options.title);
    writer.setCreator(BuildInfo::productName);

    // Built before the painter begins, so an unreadable cover throws before a page is drawn.
    const SaleDocument document(input, writer, families);
    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error("the sale list could not be written");
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < document.pageCount(); ++i) {
        // begin() has already opened the first page, so a new one is needed from the second on.
        if (i > 0)
            writer.newPage();
        document.paint(painter, i);
    }
    // The writer finishes the PDF at end(); buffer.data() has to be read after it.
    painter.end();

    PdfDecorations decorations;
    decorations.author = BuildInfo::productName;
    decorations.textFixes = pdfTextFixes(input.fonts.all(), document.allText());
    decorations.pageSize = kPdfA4Points;
    return decoratePdf(buffer.data(), decorations);
}

} // namespace quorvale
