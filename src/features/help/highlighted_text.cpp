/*
 * Shows a text with the hits of a query on a coloured background, wrapped to the item's width and
 * optionally cut with an ellipsis. A setter that sees a new value stores it, emits its signal and
 * runs relayout(), as does a change of width. relayout() fills the one shared QTextLayout through
 * layOut(), from which the implicit height, the hit count and the truncated flag follow. paint()
 * draws the finished lines from that same layout and computes no wrapping itself.
 */
#include "features/help/highlighted_text.h"

#include "services/help/help_search.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quorvale {

HighlightedText::HighlightedText(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void HighlightedText::setText(const QString &text)
{
    if (_text == text)
        return;
    _text = text;
    emit textChanged();
    relayout();
}

void HighlightedText::setQuery(const QString &query)
{
    if (_query == query)
        return;
    _query = query;
    emit queryChanged();
    relayout();
}

void HighlightedText::setFont(const QFont &font)
{
    if (_font == font)
        return;
    _font = font;
    emit fontChanged();
    relayout();
}

void HighlightedText::setColor(const QColor &color)
{
    if (_color == color)
        return;
    _color = color;
    emit colorChanged();
    relayout();
}

void HighlightedText::setHighlightColor(const QColor &color)
{
    if (_highlight == color)
        return;
    _highlight = color;
    emit colorChanged();
    relayout();
}

void HighlightedText::setMaximumLineCount(int lines)
{
    if (_maxLines == lines)
        return;
    _maxLines = lines;
    emit maximumLineCountChanged();
    relayout();
}

void HighlightedText::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // The height is left out because relayout() itself sets the implicit height, which can change
    // the height and lead back here.
    if (newGeometry.width() != oldGeometry.width())
        relayout();
}

// Positions count UTF-16 units, as QTextLayout expects, and advance over plain runs too: "Abbey "
// followed by a highlighted "Road" gives a format at 6 with length 4. Each call starts the hit
// count again, so after a cut only hits in the shortened text remain counted.
void HighlightedText::layOut(const QString &shown, qreal width)
{
    QList<QTextLayout::FormatRange> formats;
    int position = 0;
    _hits = 0;
    for (const HighlightRun &run : highlightedSpan(shown, helpHighlightPattern(_query))) {
        if (run.highlighted) {
            QTextCharFormat format;
            format.setBackground(_highlight);
            formats.append({position, int(run.text.size()), format});
            ++_hits;
        }
        position += int(run.text.size());
    }
    _layout.clearLayout();
    _layout.setText(shown);
    _layout.setFont(_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    _layout.setTextOption(option);
    _layout.setFormats(formats);
    _layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = _layout.createLine(); line.isValid(); line = _layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    _layout.endLayout();
}

void HighlightedText::relayout()
{
    // An item without a width yet is laid out at 1, so the line width is never zero or negative.
    const qreal width = std::max<qreal>(1, this->width());
    layOut(_text, width);
    // A limit of 0 or below means no limit.
    _truncated = _maxLines > 0 && _layout.lineCount() > _maxLines;
    if (_truncated) {
        // The last allowed line keeps what fits before an ellipsis.
        const QTextLine last = _layout.lineAt(_maxLines - 1);
        const QString rest = _text.mid(last.textStart());
        const QString ellipsis(QChar(0x2026));
        const QString cut = QFontMetricsF(_font).elidedText(rest, Qt::ElideRight, width);
        // The ellipsis is taken off so that trailing spaces before it can be trimmed; layOut()
        // then gets exactly one back.
        const QString kept = cut.endsWith(ellipsis) ? cut.chopped(1) : cut;
        layOut(_text.left(last.textStart()) + kept.trimmed() + ellipsis, width);
    }
    // The shortened text may still wrap onto an extra line, so the limit is applied again here and
    // in paint().
    const int lines = _maxLines > 0 ? std::min(_maxLines, _layout.lineCount()) : _layout.lineCount();
    qreal height = 0;
    if (lines > 0) {
        const QTextLine last = _layout.lineAt(lines - 1);
        height = last.y() + last.height();
    }
    setImplicitHeight(std::ceil(height));
    emit layoutChanged();
    update();
}

void HighlightedText::paint(QPainter *painter)
{
    painter->setPen(_color);
    const int lines = _maxLines > 0 ? std::min(_maxLines, _layout.lineCount()) : _layout.lineCount();
    for (int i = 0; i < lines; ++i)
        _layout.lineAt(i).draw(painter, QPointF(0, 0));
}

} // namespace quorvale
