/*
 * Breaks a list of blocks into pages and paints those pages later, one at a time. PdfFlow::lay
 * runs a Layouter, which keeps a vertical position, picks a `lay` overload for each block and
 * stores positioned lines and rectangles in the current page; boxes and list rows call back into
 * it for their children. Along the way it collects outline entries, named places and link areas,
 * whose page numbers count from the flow's first page in the document. lay has to run before
 * pageCount and paintPage, which only read what it stored.
 */
#include "services/pdf/pdf_flow.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace quorvale {

namespace {

// Lines [first, last) of a paragraph whose top stands at `origin`.
struct LinesItem {
    std::shared_ptr<const PdfFlow::Paragraph> paragraph;
    QPointF origin;
    int first = 0;
    int last = 0;
};
// A filled rectangle. Backgrounds are painted first, the deeper ones later.
struct FillItem {
    QRectF rect;
    QColor color;
    int depth = 0;
    bool background = false;
};

// Slack for the fit checks, so that rounding in summed heights does not push a line that just fits
// onto a new page.
constexpr qreal kEpsilon = 0.01;

} // namespace

struct PdfFlow::Page {
    std::vector<std::variant<LinesItem, FillItem>> items;
};

QString pdfPlainText(const QList<PdfRun> &runs)
{
    QString text;
    for (const PdfRun &run : runs)
        text += run.text;
    return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
}

PdfFlow::PdfFlow(QPaintDevice *device, QStringList families, PdfPageFrame frame, int firstPage)
    : _device(device), _families(std::move(families)), _frame(frame), _firstPage(firstPage)
{
}

// Defaulted here, after Page is complete: the pages are held by unique pointers, and deleting them
// needs the full type.
PdfFlow::~PdfFlow() = default;

QFont PdfFlow::font(const PdfTextStyle &style, const PdfRunStyle &run) const
{
    QFont font;
    font.setFamilies(_families);
    font.setPointSizeF(style.size);
    font.setWeight(run.bold.value_or(style.bold) ? QFont::Bold : QFont::Normal);
    font.setItalic(run.italic.value_or(style.italic));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

std::shared_ptr<PdfFlow::Paragraph> PdfFlow::paragraph(const PdfText &text, qreal width) const
{
    auto result = std::make_shared<Paragraph>();
    QString content;
    QList<QTextLayout::FormatRange> formats;
    for (const PdfRun &run : text.runs) {
        QString piece = run.text;
        // One character replaces one, so the format and link ranges still fit the text. The
        // separator starts a new line within the same paragraph.
        piece.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextCharFormat format;
        format.setFont(font(text.style, run.style));
        format.setForeground(run.style.color.value_or(text.style.color));
        const int start = int(content.size());
        formats.append({start, int(piece.size()), format});
        if (run.destination || run.uri)
            result->links.append({start, start + int(piece.size()), run.destination, run.uri});
        content += piece;
    }
    result->layout = std::make_unique<QTextLayout>(content, font(text.style), _device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(text.justify ? Qt::AlignJustify : Qt::AlignLeft);
    result->layout->setTextOption(option);
    result->layout->setFormats(formats);
    result->layout->setCacheEnabled(true);
    result->layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = result->layout->createLine(); line.isValid(); line = result->layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height() + text.style.lineSpacing;
    }
    result->layout->endLayout();
    // The loop adds the spacing after the last line too, and it is taken off again here: two lines
    // of 14 with a spacing of 2 give 32 - 2 = 30.
    result->height = std::max<qreal>(0, y - text.style.lineSpacing);
    return result;
}

qreal PdfFlow::Paragraph::lastLineWidth() const
{
    return layout->lineCount() > 0 ? layout->lineAt(layout->lineCount() - 1).naturalTextWidth() : 0;
}

void PdfFlow::Paragraph::paint(QPainter &painter, QPointF origin) const
{
    layout->draw(&painter, origin);
}

PdfText pdfText(QList<PdfRun> runs, const PdfTextStyle &style)
{
    PdfText text;
    text.runs = std::move(runs);
    text.style = style;
    return text;
}

PdfRun pdfRun(const QString &text)
{
    return PdfRun{text, {}, {}, {}};
}

// Walks the blocks, filling pages from the top and starting a new page when the next line does
// not fit.
class PdfFlow::Layouter {
public:
    explicit Layouter(PdfFlow &flow) : _flow(flow)
    {
        newPage();
    }

    void blocks(const std::vector<PdfBlock> &list, qreal x, qreal width, int depth)
    {
        for (const PdfBlock &block : list)
            this->block(block, x, width, depth);
    }

    // A named place on the last page keeps that page even if nothing is drawn there; without it
    // the place would point at a page the flow does not have.
    void finish()
    {
        // A flow that ends with a page break leaves no empty page behind.
        if (_flow._pages.size() > 1 && _flow._pages.back()->items.empty() && !placeOnLastPage())
            _flow._pages.pop_back();
    }

private:
    qreal top() const { return _flow._frame.margins.top(); }
    qreal bottom() const
    {
        return _flow._frame.size.height() - _flow._frame.margins.bottom() - _flow._frame.footerHeight;
    }
    int page() const { return int(_flow._pages.size()) - 1; }
    // The number for outline, places and links, while `_pages` is indexed by page(). With a first
    // page of 3, the flow's second page is 1 for page() and 4 here.
    int documentPage() const { return _flow._firstPage + page(); }
    // The page checks ask this before they break: content taller than a page is placed at the top
    // regardless, since another break would only add an empty page and gain no room.
    bool atTop() const { return _y <= top() + kEpsilon; }
    Page &current() { return *_flow._pages.back(); }

    bool placeOnLastPage() const
    {
        const int last = _flow._firstPage + int(_flow._pages.size()) - 1;
        return std::any_of(_flow._places.cbegin(), _flow._places.cend(),
                           [last](const PdfNamedPlace &place) { return place.place.page == last; });
    }

    void newPage()
    {
        _flow._pages.push_back(std::make_unique<Page>());
        _y = top();
    }

    void ensure(qreal height)
    {
        // With the limit at 766 and `_y` at 750, a height of 14 still fits (764), while 20 (770)
        // opens a new page.
        if (_y + height > bottom() + kEpsilon && !atTop())
            newPage();
    }

    void block(const PdfBlock &block, qreal x, qreal width, int depth)
    {
        // Space before a block is dropped at the top of a page. Space after it may carry `_y` past
        // the bottom; that alone opens no page, the next content that needs room does.
        if (!atTop())
            _y += block.spaceBefore;
        std::visit([&](const auto &content) { lay(content, x, width, depth); }, block.content);
        _y += block.spaceAfter;
    }

    void lay(const PdfText &text, qreal x, qreal width, int)
    {
        if (text.runs.isEmpty())
            return;
        const auto paragraph = _flow.paragraph(text, width);
        // Asks for the paragraph's height and three times its font size below it, so that a
        // heading is not left alone at the foot of a page: 20 high at size 16 needs 68.
        if (text.keepWithNext)
            ensure(paragraph->height + 3 * text.style.size);
        placeLines(paragraph, x, text.style.lineSpacing, [&](int pageIndex, qreal lineTop) {
            if (text.outlineLevel)
                _flow._outline.append({pdfPlainText(text.runs), *text.outlineLevel, {pageIndex, lineTop}});
        });
    }

    // Places a paragraph's lines, moving to a new page where one does not fit; `atFirstLine` is
    // told where the first line landed.
    template<typename First>
    void placeLines(const std::shared_ptr<Paragraph> &paragraph, qreal x, qreal spacing, First atFirstLine)
    {
        QTextLayout &layout = *paragraph->layout;
        // A piece is the run of lines that share a page. Its origin is shifted so that every line,
        // drawn at its own y within the paragraph, lands in the right place: if the line at y 48
        // opens a page whose top is 50, the origin becomes 50 - 48 = 2 and the line is drawn at
        // 50.
        int pieceStart = 0;
        qreal pieceOffset = 0; // paragraph y that maps to the piece's top
        qreal pieceTop = _y;
        const auto flush = [&](int end) {
            if (end > pieceStart)
                current().items.push_back(LinesItem{paragraph, QPointF(x, pieceTop - pieceOffset), pieceStart, end});
        };
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            if (_y + line.height() > bottom() + kEpsilon && !atTop()) {
                // The finished piece has to be stored before newPage changes what current()
                // returns.
                flush(i);
                newPage();
                pieceStart = i;
                pieceOffset = line.y();
                pieceTop = _y;
            }
            if (i == 0)
                atFirstLine(documentPage(), _y);
            addLinks(*paragraph, line, QPointF(x, pieceTop - pieceOffset));
            _y += line.height() + (i + 1 < layout.lineCount() ? spacing : 0);
        }
        flush(layout.lineCount());
    }

    void addLinks(const Paragraph &paragraph, const QTextLine &line, QPointF origin)
    {
        const int lineStart = line.textStart();
        const int lineEnd = lineStart + line.textLength();
        for (const Paragraph::Link &link : paragraph.links) {
            const int start = std::max(link.start, lineStart);
            const int end = std::min(link.end, lineEnd);
            if (start >= end)
                continue;
            const qreal left = line.cursorToX(start);
            const qreal right = line.cursorToX(end);
            // In right-to-left text the end lies left of the start, hence the smaller x and the
            // absolute width.
            const QRectF area(origin.x() + std::min(left, right), origin.y() + line.y(), std::abs(right - left), line.height());
            _flow._links.append({documentPage(), area, link.destination, link.uri});
        }
    }

    void lay(const PdfRule &rule, qreal x, qreal width, int depth)
    {
        ensure(rule.thickness);
        current().items.push_back(FillItem{QRectF(x, _y, width, rule.thickness), rule.color, depth, false});
        _y += rule.thickness;
    }

    void lay(const PdfBox &box, qreal x, qreal width, int depth)
    {
        ensure(box.padding.top() + box.padding.bottom() + 14);
        const int startPage = page();
        const qreal startY = _y;
        _y += box.padding.top();
        const qreal inner = box.barWidth + box.padding.left();
        blocks(box.children, x + inner, width - inner - box.padding.right(), depth + 1);
        _y += box.padding.bottom();
        // The height is known only once the children are laid, and they may have opened pages. A
        // box from 700 on page 0 to 120 on page 2 gets 700 to the bottom, then all of page 1's
        // content height, then the top to 120.
        for (int p = startPage; p <= page(); ++p) {
            const qreal from = p == startPage ? startY : top();
            const qreal to = p == page() ? _y : bottom();
            auto &items = _flow._pages[size_t(p)]->items;
            // Doubling the depth leaves a step for the bar above its own fill: a box at depth 0
            // uses 0 and 1, a box inside it 2 and 3.
            if (box.fill)
                items.push_back(FillItem{QRectF(x, from, width, to - from), *box.fill, 2 * depth, true});
            if (box.barWidth > 0)
                items.push_back(FillItem{QRectF(x, from, box.barWidth, to - from), box.barColor, 2 * depth + 1, true});
        }
    }

    void lay(const PdfListRow &row, qreal x, qreal width, int depth)
    {
        const qreal left = x + row.indent;
        const auto marker = _flow.paragraph(row.marker, row.markerWidth);
        ensure(marker->height);
        // The marker goes where the item's first line lands.
        const qreal contentLeft = left + row.markerWidth;
        const size_t pageBefore = _flow._pages.size();
        const qreal markerTop = _y;
        blocks(row.children, contentLeft, width - row.indent - row.markerWidth, depth);
        const bool samePage = _flow._pages.size() == pageBefore;
        auto &items = _flow._pages[pageBefore - 1]->items;
        items.push_back(LinesItem{marker, QPointF(left, markerTop), 0, marker->layout->lineCount()});
        // A marker taller than the content pushes the next row down. Once a page has been opened,
        // markerTop belongs to an earlier page and cannot be compared with `_y`.
        if (samePage)
            _y = std::max(_y, markerTop + marker->height);
    }

    void lay(const PdfTable &table, qreal x, qreal width, int depth)
    {
        const std::vector<qreal> columns = columnWidths(table, width);
        for (size_t r = 0; r < table.rows.size(); ++r) {
            const auto &cells = table.rows[r];
            PdfTextStyle style = table.style;
            style.bold = style.bold || r == 0;
            std::vector<std::shared_ptr<Paragraph>> paragraphs;
            qreal height = 0;
            for (size_t c = 0; c < columns.size(); ++c) {
                const QList<PdfRun> runs = c < cells.size() ? cells[c] : QList<PdfRun>{};
                auto paragraph = _flow.paragraph(pdfText(runs, style), std::max<qreal>(1, columns[c] - 2 * table.cellPadding));
                height = std::max(height, paragraph->height);
                paragraphs.push_back(std::move(paragraph));
            }
            height += 2 * table.cellPadding;
            // Every cell is measured before anything is placed, so the row moves to the next page
            // as a whole.
            ensure(height);
            qreal cellX = x;
            if (r == 0)
                current().items.push_back(FillItem{QRectF(x, _y, width, height), table.headerFill, 2 * depth, true});
            for (size_t c = 0; c < columns.size(); ++c) {
                const QPointF origin(cellX + table.cellPadding, _y + table.cellPadding);
                current().items.push_back(LinesItem{paragraphs[c], origin, 0, paragraphs[c]->layout->lineCount()});
                for (int l = 0; l < paragraphs[c]->layout->lineCount(); ++l)
                    addLinks(*paragraphs[c], paragraphs[c]->layout->lineAt(l), origin);
                frame(QRectF(cellX, _y, columns[c], height), table.lineColor, table.lineWidth, depth);
                cellX += columns[c];
            }
            _y += height;
        }
    }

    void frame(const QRectF &rect, const QColor &color, qreal line, int depth)
    {
        // Each line is centred on the cell's edge, so those of neighbours coincide: at a width of
        // 1, the right side of a cell ending at 100 and the left side of the next both cover 99.5
        // to 100.5. The added length closes the corners.
        const qreal half = line / 2;
        auto &items = current().items;
        items.push_back(FillItem{QRectF(rect.left() - half, rect.top() - half, rect.width() + line, line), color, depth, false});
        items.push_back(FillItem{QRectF(rect.left() - half, rect.bottom() - half, rect.width() + line, line), color, depth, false});
        items.push_back(FillItem{QRectF(rect.left() - half, rect.top() - half, line, rect.height() + line), color, depth, false});
        items.push_back(FillItem{QRectF(rect.right() - half, rect.top() - half, line, rect.height() + line), color, depth, false});
    }

    // Columns share the width by the length of their longest cell, none below a fifth of an even share.
    std::vector<qreal> columnWidths(const PdfTable &table, qreal width) const
    {
        size_t count = 0;
        for (const auto &row : table.rows)
            count = std::max(count, row.size());
        std::vector<qreal> natural(count, 0);
        for (size_t r = 0; r < table.rows.size(); ++r) {
            PdfTextStyle style = table.style;
            style.bold = r == 0;
            const QFontMetricsF metrics(_flow.font(style), _flow._device);
            for (size_t c = 0; c < table.rows[r].size(); ++c) {
                const qreal advance = metrics.horizontalAdvance(pdfPlainText(table.rows[r][c])) + 2 * table.cellPadding;
                natural[c] = std::max(natural[c], advance);
            }
        }
        // For a width of 400 and two columns that need 10 and 160, the floor is 400 / 2 / 5 = 40
        // and lifts the first; the sum of 200 is then scaled up to 80 and 320.
        const qreal floor = count ? width / qreal(count) / 5 : 0;
        qreal total = 0;
        for (qreal &w : natural) {
            w = std::max(w, floor);
            total += w;
        }
        for (qreal &w : natural)
            w = total > 0 ? w * width / total : width / qreal(count);
        return natural;
    }

    void lay(const PdfContentsLine &line, qreal x, qreal width, int)
    {
        // Laid out first because its width decides what is left for the title: 480 wide with an
        // indent of 20, a number of 12 and size 10 leaves 480 - 20 - 12 - 30 = 418.
        const auto number = _flow.paragraph(pdfText({pdfRun(line.pageText)}, line.style), width);
        const qreal numberWidth = number->layout->lineAt(0).naturalTextWidth();
        const qreal gap = 3 * line.style.size;
        const qreal titleWidth = width - line.indent - numberWidth - gap;
        const auto title = _flow.paragraph(pdfText({pdfRun(line.title)}, line.style), titleWidth);
        ensure(title->height);
        const qreal left = x + line.indent;
        current().items.push_back(LinesItem{title, QPointF(left, _y), 0, title->layout->lineCount()});
        const QTextLine last = title->layout->lineAt(title->layout->lineCount() - 1);
        const qreal lastTop = _y + last.y();
        current().items.push_back(LinesItem{number, QPointF(x + width - numberWidth, lastTop), 0, 1});
        const qreal dotsFrom = left + last.naturalTextWidth() + line.style.size / 2;
        const qreal dotsTo = x + width - numberWidth - line.style.size / 2;
        PdfTextStyle dotStyle = line.style;
        dotStyle.bold = false;
        dotStyle.color = line.leaderColor;
        const qreal dotAdvance = QFontMetricsF(_flow.font(dotStyle), _flow._device).horizontalAdvance(QStringLiteral(". "));
        // Rounded down; a title that ends too close to the number gives 0 or less and gets no
        // dots.
        const int dots = dotAdvance > 0 ? int((dotsTo - dotsFrom) / dotAdvance) : 0;
        if (dots > 0) {
            // The layout is one advance wider than the gap, so that the dots stay on the single
            // line that is drawn.
            const auto leader = _flow.paragraph(pdfText({pdfRun(QStringLiteral(". ").repeated(dots).trimmed())}, dotStyle),
                                                dotsTo - dotsFrom + dotAdvance);
            // What the rounding left over goes before the dots, so that they end next to the
            // number and not at varying distances from it.
            const qreal shift = dotsTo - dotsFrom - leader->layout->lineAt(0).naturalTextWidth();
            current().items.push_back(LinesItem{leader, QPointF(dotsFrom + std::max<qreal>(0, shift), lastTop), 0, 1});
        }
        _y += title->height;
    }

    void lay(const PdfSpace &space, qreal, qreal, int)
    {
        _y += space.height;
    }

    void lay(const PdfPageBreak &pageBreak, qreal, qreal, int)
    {
        // A break on an untouched page is skipped, so two in a row leave no blank page. If a place
        // already names that page, a new one is opened all the same, which gives each named break
        // its own page.
        if (!current().items.empty() || !atTop() || placeOnLastPage())
            newPage();
        if (pageBreak.place)
            _flow._places.append({*pageBreak.place, {documentPage(), top()}});
    }

    PdfFlow &_flow;
    qreal _y = 0;
};

void PdfFlow::lay(const std::vector<PdfBlock> &blocks)
{
    _pages.clear();
    _outline.clear();
    _places.clear();
    _links.clear();
    Layouter layouter(*this);
    const qreal width = _frame.size.width() - _frame.margins.left() - _frame.margins.right();
    layouter.blocks(blocks, _frame.margins.left(), width, 0);
    layouter.finish();
}

int PdfFlow::pageCount() const
{
    return int(_pages.size());
}

void PdfFlow::paintPage(QPainter &painter, int index) const
{
    // The index counts from 0 within this flow, unlike the page numbers in outline, places and
    // links; `at` throws std::out_of_range for one beyond the pages laid.
    const Page &page = *_pages.at(size_t(index));
    std::vector<const FillItem *> backgrounds;
    for (const auto &item : page.items) {
        if (const auto *fill = std::get_if<FillItem>(&item); fill && fill->background)
            backgrounds.push_back(fill);
    }
    // A box stores its fill after its children have stored theirs, so without the sort an outer
    // fill would be painted over the inner ones. Equal depths keep the order in which they were
    // stored.
    std::stable_sort(backgrounds.begin(), backgrounds.end(),
                     [](const FillItem *a, const FillItem *b) { return a->depth < b->depth; });
    for (const FillItem *fill : backgrounds)
        painter.fillRect(fill->rect, fill->color);
    for (const auto &item : page.items) {
        if (const auto *fill = std::get_if<FillItem>(&item)) {
            if (!fill->background)
                painter.fillRect(fill->rect, fill->color);
            continue;
        }
        const auto &lines = std::get<LinesItem>(item);
        for (int i = lines.first; i < lines.last; ++i)
            lines.paragraph->layout->lineAt(i).draw(&painter, lines.origin);
    }
}

} // namespace quorvale
