#pragma once

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QTextLayout>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// A plain text with the hits of a search query on a highlight colour, wrapped to the item's width
// and cut with an ellipsis after `maximumLineCount` lines.
//
// QML: HighlightedText { text: title; query: model.query; highlightColor: …; maximumLineCount: 2 }
class HighlightedText : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QColor highlightColor READ highlightColor WRITE setHighlightColor NOTIFY colorChanged)
    Q_PROPERTY(int maximumLineCount READ maximumLineCount WRITE setMaximumLineCount NOTIFY maximumLineCountChanged)
    Q_PROPERTY(int hitCount READ hitCount NOTIFY layoutChanged)
    Q_PROPERTY(bool truncated READ truncated NOTIFY layoutChanged)

public:
    explicit HighlightedText(QQuickItem *parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString &text);
    QString query() const { return _query; }
    void setQuery(const QString &query);
    QFont font() const { return _font; }
    void setFont(const QFont &font);
    QColor color() const { return _color; }
    void setColor(const QColor &color);
    QColor highlightColor() const { return _highlight; }
    void setHighlightColor(const QColor &color);
    int maximumLineCount() const { return _maxLines; }
    void setMaximumLineCount(int lines);
    // How many hits of the query the shown text holds.
    int hitCount() const { return _hits; }
    bool truncated() const { return _truncated; }

    void paint(QPainter *painter) override;

signals:
    void textChanged();
    void queryChanged();
    void fontChanged();
    void colorChanged();
    void maximumLineCountChanged();
    void layoutChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void relayout();
    void layOut(const QString &shown, qreal width);

    QString _text;
    QString _query;
    QFont _font;
    QColor _color = Qt::black;
    QColor _highlight = Qt::yellow;
    int _maxLines = 0;
    int _hits = 0;
    bool _truncated = false;
    QTextLayout _layout;
};

} // namespace quorvale
