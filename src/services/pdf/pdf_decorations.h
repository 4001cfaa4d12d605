#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <optional>

namespace quorvale {

// A4 portrait in points as the standard gives it; the painter's page layout holds only whole points.
inline constexpr QSizeF kPdfA4Points{595.28, 841.89};

// A place in a written PDF: a page (from 0) and a height on it in points from the page's top.
struct PdfPlace {
    int page = 0;
    double top = 0;
};

// An entry of the document outline (the viewer's bookmarks). Levels start at 1; an entry belongs
// under the nearest earlier entry of a lower level.
struct PdfOutlineEntry {
    QString title;
    int level = 1;
    PdfPlace place;
};

// A name other parts of the document link to.
struct PdfNamedPlace {
    QString name;
    PdfPlace place;
};

// A clickable area of a page, in points from the page's top left, leading to a named place of the
// document or to an outside address.
struct PdfLink {
    int page = 0;
    QRectF area;
    std::optional<QString> destination;
    std::optional<QUrl> uri;
};

// What the painter cannot write itself and is added to the finished file.
struct PdfDecorations {
    std::optional<QString> author;
    QList<PdfOutlineEntry> outline;
    QList<PdfNamedPlace> places;
    QList<PdfLink> links;
    // Code points the fonts' text maps name for a glyph, replaced by the ones the text used
    // (pdfTextFixes).
    QHash<char32_t, char32_t> textFixes;
    // Every page's exact size in points, for the media box the painter could only round. The page
    // keeps its bottom left corner, where the painter's drawing and the links are anchored.
    std::optional<QSizeF> pageSize;
};

// The PDF with the decorations added: the author in the document information, the outline, the
// named places, the link annotations, the corrected text maps of the fonts and the exact page size. Throws std::exception when the bytes are no PDF or a
// place names a page the document lacks.
QByteArray decoratePdf(const QByteArray &pdf, const PdfDecorations &decorations);

} // namespace quorvale
