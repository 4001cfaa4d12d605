#pragma once

#include "services/pdf/pdf_decorations.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QPaintDevice;
class QPainter;

namespace quorvale {

// What a run changes of the text style it stands in.
struct PdfRunStyle {
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<QColor> color;
};

// A piece of text in one style; "\n" breaks the line. A run may lead to a named place of the
// document or to an outside address.
struct PdfRun {
    QString text;
    PdfRunStyle style;
    std::optional<QString> destination;
    std::optional<QUrl> uri;
};

struct PdfTextStyle {
    qreal size = 10.5;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
    qreal lineSpacing = 0; // added between the lines of a paragraph
};

struct PdfBlock;

// A paragraph. With an outline level it becomes an entry of the outline (and the contents).
struct PdfText {
    QList<PdfRun> runs;
    PdfTextStyle style;
    bool justify = false;
    bool keepWithNext = false;
    std::optional<int> outlineLevel;
};
// A paragraph of runs in a style, without outline entry.
PdfText pdfText(QList<PdfRun> runs, const PdfTextStyle &style);
// One run of plain text in the surrounding style.
PdfRun pdfRun(const QString &text);

struct PdfRule {
    qreal thickness = 0.5;
    QColor color;
};
// A box around blocks: a fill, a bar on its left, inner space.
struct PdfBox {
    std::optional<QColor> fill;
    qreal barWidth = 0;
    QColor barColor;
    QMarginsF padding;
    std::vector<PdfBlock> children;
};
// A list item: a marker in a cell of its own, the item's blocks beside it.
struct PdfListRow {
    qreal indent = 0;
    qreal markerWidth = 16;
    PdfText marker;
    std::vector<PdfBlock> children;
};
// A grid of single-paragraph cells; the first row is the header.
struct PdfTable {
    std::vector<std::vector<QList<PdfRun>>> rows;
    PdfTextStyle style;
    QColor headerFill;
    QColor lineColor;
    qreal lineWidth = 0.5;
    qreal cellPadding = 4;
};
// One line of a table of contents: the title, leader dots and the page number at the right.
struct PdfContentsLine {
    QString title;
    QString pageText;
    PdfTextStyle style;
    qreal indent = 0;
    QColor leaderColor;
};
struct PdfSpace {
    qreal height = 0;
};
// Continues on a new page; the named place (if any) marks the top of that page.
struct PdfPageBreak {
    std::optional<QString> place;
};

struct PdfBlock {
    std::variant<PdfText, PdfRule, PdfBox, PdfListRow, PdfTable, PdfContentsLine, PdfSpace, PdfPageBreak> content;
    qreal spaceBefore = 0;
    qreal spaceAfter = 0;
};

// The pages of flowing text: their size, the margins of the text area, and a footer below it.
struct PdfPageFrame {
    QSizeF size;
    QMarginsF margins;
    qreal footerHeight = 0; // the footer's own height plus its distance from the text
};

// Blocks laid out on pages: what each page shows and what the decorations need.
class PdfFlow {
public:
    // `families`: font families in fallback order; `device` supplies the font metrics (the
    // writer the pages are painted on). The first page is numbered `firstPage` (from 0) in the
    // places, links and outline entries.
    PdfFlow(QPaintDevice *device, QStringList families, PdfPageFrame frame, int firstPage);
    ~PdfFlow();
    PdfFlow(const PdfFlow &) = delete;
    PdfFlow &operator=(const PdfFlow &) = delete;

    void lay(const std::vector<PdfBlock> &blocks);

    int pageCount() const;
    // Paints page `index` (from 0 within this flow) with the painter's origin at the page's top left.
    void paintPage(QPainter &painter, int index) const;

    const QList<PdfOutlineEntry> &outline() const { return _outline; }
    const QList<PdfNamedPlace> &places() const { return _places; }
    const QList<PdfLink> &links() const { return _links; }

    // A paragraph laid out at a width: its lines, its height and the ranges that are links.
    struct Paragraph {
        std::unique_ptr<QTextLayout> layout;
        qreal height = 0;
        struct Link {
            int start = 0;
            int end = 0;
            std::optional<QString> destination;
            std::optional<QUrl> uri;
        };
        QList<Link> links;

        // The width the last line's text takes.
        qreal lastLineWidth() const;
        void paint(QPainter &painter, QPointF origin) const;
    };
    // A paragraph laid out alone, for pages laid out by hand.
    std::shared_ptr<Paragraph> paragraph(const PdfText &text, qreal width) const;

    // The font of a text style (with a run's changes) in these families.
    QFont font(const PdfTextStyle &style, const PdfRunStyle &run = {}) const;

private:
    struct Page;
    struct Cursor;
    class Layouter;

    QPaintDevice *_device;
    QStringList _families;
    PdfPageFrame _frame;
    int _firstPage;
    std::vector<std::unique_ptr<Page>> _pages;
    QList<PdfOutlineEntry> _outline;
    QList<PdfNamedPlace> _places;
    QList<PdfLink> _links;
};

// The plain text of runs, as an outline or contents entry shows it.
QString pdfPlainText(const QList<PdfRun> &runs);

} // namespace quorvale
