/*
 * Turns Markdown into a styled rich-text document and finds where its block quotes lie. Each
 * setter stores a changed value, signals it and calls render(), which replaces the whole content,
 * so marks of an earlier query do not linger. style() then works in a fixed order: blocks and
 * their text, tables, and last the search hits, whose number becomes hitCount. It is static and
 * works on a plain QTextDocument, without a QML item. quoteRects() measures the finished layout,
 * so its result holds at most until the next render.
 */
#include "features/help/help_markdown.h"

#include "services/help/help_search.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <functional>

namespace quorvale {
namespace {

// Headings of levels 1, 2 and 3 (and below) in the help's title sizes.
struct HeadingStyle {
    int pixelSize;
    QFont::Weight weight;
    qreal topMargin;
};

// style() asks only for levels above 0, so the default serves level 3 and deeper.
HeadingStyle headingStyle(int level)
{
    switch (level) {
    case 1: return {24, QFont::Bold, 4};
    case 2: return {22, QFont::Bold, 12};
    default: return {16, QFont::DemiBold, 10};
    }
}

// Applies the change to each run of equally formatted text in the block. The run's full format is
// read, altered and written back, so properties the change leaves alone survive and a second pass
// builds on the first.
void setFragmentFormats(QTextDocument &document, const QTextBlock &block,
                        const std::function<void(QTextCharFormat &)> &change)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        QTextCharFormat format = fragment.charFormat();
        change(format);
        QTextCursor cursor(&document);
        cursor.setPosition(fragment.position());
        cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
}

bool isQuote(const QTextBlock &block)
{
    return block.blockFormat().intProperty(QTextFormat::BlockQuoteLevel) > 0;
}

// Either mark is enough: the fence property, or lines that must not break, which also covers code
// blocks without a fence.
bool isCode(const QTextBlock &block)
{
    return block.blockFormat().hasProperty(QTextFormat::BlockCodeFence)
           || block.blockFormat().nonBreakableLines();
}

// Handles the tables directly under the root frame. Row 0 is treated as the header, which a GitHub
// table has by its syntax.
void styleTables(QTextDocument &document, const HelpMarkdown::Styles &styles)
{
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        QTextTableFormat format = table->format();
        format.setBorder(1);
        format.setBorderBrush(styles.line);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderCollapse(true);
        format.setCellSpacing(0);
        format.setCellPadding(6);
        format.setTopMargin(4);
        format.setBottomMargin(12);
        table->setFormat(format);
        for (int column = 0; column < table->columns(); ++column) {
            QTextTableCell cell = table->cellAt(0, column);
            QTextCharFormat cellFormat = cell.format();
            cellFormat.setBackground(styles.tint);
            cell.setFormat(cellFormat);
            QTextCursor cursor = cell.firstCursorPosition();
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            // Merging sets the weight alone, so link colours and the fixed font in header cells
            // stay as they are.
            QTextCharFormat bold;
            bold.setFontWeight(QFont::DemiBold);
            cursor.mergeCharFormat(bold);
        }
    }
}

} // namespace

HelpMarkdown::HelpMarkdown(QObject *parent) : QObject(parent) {}

void HelpMarkdown::setDocument(QQuickTextDocument *document)
{
    if (_document == document)
        return;
    _document = document;
    emit documentChanged();
    render();
}

void HelpMarkdown::setMarkdown(const QString &markdown)
{
    if (_markdown == markdown)
        return;
    _markdown = markdown;
    emit markdownChanged();
    render();
}

void HelpMarkdown::setQuery(const QString &query)
{
    if (_query == query)
        return;
    _query = query;
    emit queryChanged();
    render();
}

// Defines a colour setter: name is the method, member the field it compares and fills. The four
// setters share stylesChanged, and each real change renders the whole document again.
#define QUORVALE_STYLE_SETTER(name, member)                                                        \
    void HelpMarkdown::name(const QColor &color)                                                   \
    {                                                                                              \
        if (member == color)                                                                       \
            return;                                                                                \
        member = color;                                                                            \
        emit stylesChanged();                                                                      \
        render();                                                                                  \
    }
QUORVALE_STYLE_SETTER(setLinkColor, _linkColor)
QUORVALE_STYLE_SETTER(setHighlightColor, _highlightColor)
QUORVALE_STYLE_SETTER(setTintColor, _tintColor)
QUORVALE_STYLE_SETTER(setLineColor, _lineColor)
#undef QUORVALE_STYLE_SETTER

void HelpMarkdown::render()
{
    // Until a document is set the values are merely stored, so properties may arrive in any order;
    // setDocument() then renders with what is there.
    if (!_document)
        return;
    QTextDocument *document = _document->textDocument();
    // The import comes first because style() reads the heading levels, quote levels and code marks
    // it leaves on the blocks.
    document->setMarkdown(_markdown, QTextDocument::MarkdownDialectGitHub);
    _hits = style(*document, _query, Styles{_linkColor, _highlightColor, _tintColor, _lineColor});
    emit rendered();
}

int HelpMarkdown::style(QTextDocument &document, const QString &query, const Styles &styles)
{
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        const int level = format.headingLevel();
        if (level > 0) {
            const HeadingStyle heading = headingStyle(level);
            format.setTopMargin(heading.topMargin);
            format.setBottomMargin(8);
            setFragmentFormats(document, block, [&heading](QTextCharFormat &chars) {
                // The Markdown import sizes headings by a relative adjustment, which is cleared so
                // that the pixel size alone decides.
                chars.clearProperty(QTextFormat::FontSizeAdjustment);
                chars.setProperty(QTextFormat::FontPixelSize, heading.pixelSize);
                chars.setFontWeight(heading.weight);
            });
        } else if (isCode(block)) {
            format.setBackground(styles.tint);
            format.setLeftMargin(8);
            format.setRightMargin(8);
        } else {
            format.setLineHeight(145, QTextBlockFormat::ProportionalHeight);
            format.setBottomMargin(isQuote(block) ? 4 : 10);
        }
        // Comes after the branches above so that the quote's margins win: code inside a quote gets
        // a left margin of 16, not 8.
        if (isQuote(block)) {
            format.setLeftMargin(16);
            format.setRightMargin(12);
            format.setIndent(0);
        }
        // format is a copy, so the block changes only when it is written back here.
        QTextCursor(block).setBlockFormat(format);
        // This pass reads the formats afresh, so a link in a heading keeps the heading's size and
        // weight and gains the link colour.
        setFragmentFormats(document, block, [&](QTextCharFormat &chars) {
            if (chars.isAnchor()) {
                chars.setForeground(styles.link);
                chars.setFontUnderline(false);
            }
            if (chars.fontFixedPitch() || isCode(block))
                chars.setFontFamilies({fixed.family()});
        });
    }
    styleTables(document, styles);

    const auto pattern = helpHighlightPattern(query);
    // Without a pattern the document is fully styled by now and simply has no hits.
    if (!pattern)
        return 0;
    int hits = 0;
    QTextCharFormat mark;
    mark.setBackground(styles.highlight);
    // The runs follow one another through the block's text, so adding each length puts position at
    // the start of the next run. In a block at 40 with a plain "The " and a highlighted "help",
    // the first moves position to 44 and the second marks 44 to 48. The search goes block by
    // block, so no hit spans two paragraphs, and each highlighted run counts as one.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        int position = block.position();
        for (const HighlightRun &run : highlightedSpan(block.text(), pattern)) {
            if (run.highlighted) {
                QTextCursor cursor(&document);
                cursor.setPosition(position);
                cursor.setPosition(position + int(run.text.size()), QTextCursor::KeepAnchor);
                cursor.mergeCharFormat(mark);
                ++hits;
            }
            position += int(run.text.size());
        }
    }
    return hits;
}

// Joins neighbouring quote blocks into one area, including the gap between them: blocks from 20 to
// 40 and from 44 to 64 give y 20 and height 44. A block that is no quote closes the area. The
// width is that of the whole text, whatever the length of the quoted lines.
QVariantList HelpMarkdown::quoteRects() const
{
    QVariantList rects;
    if (!_document)
        return rects;
    QTextDocument *document = _document->textDocument();
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    QRectF running;
    const auto flush = [&] {
        if (!running.isNull())
            rects.append(QVariantMap{{QStringLiteral("x"), 0.0}, {QStringLiteral("y"), running.top()},
                                     {QStringLiteral("width"), document->textWidth()},
                                     {QStringLiteral("height"), running.height()}});
        running = {};
    };
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (isQuote(block))
            running = running.isNull() ? layout->blockBoundingRect(block) : running.united(layout->blockBoundingRect(block));
        else
            flush();
    }
    // Closes a quote that ends the document, as no later block does so.
    flush();
    return rects;
}

} // namespace quorvale
