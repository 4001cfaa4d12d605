#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QTextDocument;

namespace quorvale {

// Renders one section of a chapter into a read-only text item's document: the Markdown (GitHub
// dialect) in the help's styles, links in the link colour, and the hits of the search query on
// the highlight colour. Block quotes are drawn by the item around the document, from quoteRects.
//
// QML: TextEdit { id: edit; readOnly: true } and
//      HelpMarkdown { document: edit.textDocument; markdown: …; query: …; linkColor: … }
class HelpMarkdown : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(QString markdown READ markdown WRITE setMarkdown NOTIFY markdownChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QColor linkColor MEMBER _linkColor WRITE setLinkColor NOTIFY stylesChanged)
    Q_PROPERTY(QColor highlightColor MEMBER _highlightColor WRITE setHighlightColor NOTIFY stylesChanged)
    Q_PROPERTY(QColor tintColor MEMBER _tintColor WRITE setTintColor NOTIFY stylesChanged)
    Q_PROPERTY(QColor lineColor MEMBER _lineColor WRITE setLineColor NOTIFY stylesChanged)
    Q_PROPERTY(int hitCount READ hitCount NOTIFY rendered)

public:
    explicit HelpMarkdown(QObject *parent = nullptr);

    QQuickTextDocument *document() const { return _document; }
    void setDocument(QQuickTextDocument *document);
    QString markdown() const { return _markdown; }
    void setMarkdown(const QString &markdown);
    QString query() const { return _query; }
    void setQuery(const QString &query);
    void setLinkColor(const QColor &color);
    void setHighlightColor(const QColor &color);
    void setTintColor(const QColor &color);
    void setLineColor(const QColor &color);
    int hitCount() const { return _hits; }

    // The areas of the block quotes in document coordinates: [{x, y, width, height}].
    Q_INVOKABLE QVariantList quoteRects() const;

    // Styles a document holding rendered Markdown and marks the query's hits; gives their number.
    struct Styles {
        QColor link, highlight, tint, line;
    };
    static int style(QTextDocument &document, const QString &query, const Styles &styles);

signals:
    void documentChanged();
    void markdownChanged();
    void queryChanged();
    void stylesChanged();
    // The document was rendered again.
    void rendered();

private:
    void render();

    QPointer<QQuickTextDocument> _document;
    QString _markdown;
    QString _query;
    QColor _linkColor = Qt::blue;
    QColor _highlightColor = Qt::yellow;
    QColor _tintColor = Qt::lightGray;
    QColor _lineColor = Qt::gray;
    int _hits = 0;
};

} // namespace quorvale
