/*
 * Prints a help pack as an A4 PDF with a cover, a contents list, the chapters and page footers.
 * The chapters become blocks once; they are then laid out behind the contents until the page
 * numbers in the contents match the layout. Only after that is anything painted, first the cover
 * and then the flow's pages. The finished bytes last go through decoratePdf, together with the
 * outline, places and links of the final layout.
 */
#include "services/help/help_manual.h"

#include "core/asset_bundle.h"
#include "core/build_info.h"
#include "services/help/manual_chapter.h"
#include "services/pdf/pdf_decorations.h"
#include "services/pdf/pdf_flow.h"
#include "services/pdf/pdf_fonts.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <stdexcept>

namespace quorvale {
namespace {

constexpr qreal kCoverMargin = 56.69;
// The footer uses these margins too, so its right edge lines up with the text area.
const QMarginsF kFlowMargins(56, 56, 56, 48);
constexpr qreal kFooterGap = 12;
constexpr qreal kFooterSize = 9;

// Holds references, so the pack and the texts must outlive it.
struct Manual {
    const HelpPack &pack;
    const ManualTexts &texts;
    ManualPalette palette;
};

std::vector<PdfBlock> chapterBlocks(const Manual &manual)
{
    std::vector<PdfBlock> blocks;
    for (const HelpTopic &topic : manual.pack.topics) {
        // Each chapter starts on a new page, and the break carries the anchor derived from the
        // topic's id.
        blocks.push_back(PdfBlock{PdfPageBreak{manualChapterAnchor(topic.id)}, 0, 0});
        std::vector<PdfBlock> chapter = ManualChapter(manual.pack, topic.id, manual.palette).convert(manual.pack.body(topic.id));
        blocks.insert(blocks.end(), std::make_move_iterator(chapter.begin()), std::make_move_iterator(chapter.end()));
    }
    return blocks;
}

// The contents page's blocks with the page numbers of the headings (page numbers count from the
// cover, which is page 1).
std::vector<PdfBlock> contentsBlocks(const Manual &manual, const QList<PdfOutlineEntry> &entries)
{
    std::vector<PdfBlock> blocks;
    const PdfText heading = pdfText({pdfRun(manual.texts.contents)}, PdfTextStyle{24, true, false, manual.palette.text, 0});
    blocks.push_back(PdfBlock{heading, 0, 16});
    for (const PdfOutlineEntry &entry : entries) {
        const bool chapter = entry.level == 1;
        // place.page counts from 0 with the cover included, so the page right after the cover has
        // index 1 and is shown as 2.
        PdfContentsLine line{entry.title, QString::number(entry.place.page + 1),
                             PdfTextStyle{chapter ? 11.5 : 10.5, chapter, false, manual.palette.text, 0},
                             chapter ? 0.0 : 14.0, manual.palette.grey};
        blocks.push_back(PdfBlock{line, chapter ? 8.0 : 2.0, 0});
    }
    return blocks;
}

QList<PdfOutlineEntry> outlineOf(const PdfFlow &flow)
{
    QList<PdfOutlineEntry> entries;
    for (const PdfOutlineEntry &entry : flow.outline()) {
        // The contents list stops at the second level, while the PDF's own outline is later given
        // all entries of the flow.
        if (entry.level <= 2)
            entries.append(entry);
    }
    return entries;
}

void paintCover(QPainter &painter, const PdfFlow &flow, const Manual &manual, QSizeF page)
{
    const qreal width = page.width() - 2 * kCoverMargin;
    const ManualPalette &colors = manual.palette;
    // Lays a text out without painting it, so that the heights are known before the free space is
    // shared out.
    const auto text = [&](const QString &value, qreal size, bool bold, const QColor &color) {
        return flow.paragraph(pdfText({pdfRun(value)}, PdfTextStyle{size, bold, false, color, 0}), width);
    };
    const auto title = text(manual.texts.title, 44, true, colors.text);
    const auto subtitle = text(manual.texts.subtitle, 22, false, colors.accent);
    const auto version = text(manual.texts.version, 11, false, colors.grey);
    const QString site = QUrl(BuildInfo::website).host();
    const auto contact = text(site + QStringLiteral(" \u00B7 ") + BuildInfo::supportAddress, 11, false, colors.grey);
    const qreal circle = 64;
    // Must add up the same heights and gaps as the steps of y below, or the contact line would
    // miss the bottom margin.
    const qreal fixed = circle + 24 + title->height + 8 + subtitle->height
                        + version->height + 4 + contact->height;
    // The free height is split, two fifths above the circle and three fifths between subtitle and
    // version: 400 points give 160 and 240. When the texts fill the page it is 0, which keeps y
    // from moving backwards.
    const qreal free = std::max<qreal>(0, page.height() - 2 * kCoverMargin - fixed);
    qreal y = kCoverMargin + free * 2 / 5;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.accent);
    painter.drawEllipse(QRectF(kCoverMargin, y, circle, circle));
    y += circle + 24;
    title->paint(painter, QPointF(kCoverMargin, y));
    y += title->height + 8;
    subtitle->paint(painter, QPointF(kCoverMargin, y));
    y += subtitle->height + free * 3 / 5;
    version->paint(painter, QPointF(kCoverMargin, y));
    y += version->height + 4;
    contact->paint(painter, QPointF(kCoverMargin, y));
}

void paintFooter(QPainter &painter, const PdfFlow &flow, const Manual &manual, QSizeF page, int number)
{
    const qreal width = page.width() - kFlowMargins.left() - kFlowMargins.right();
    const PdfText footer = pdfText({pdfRun(manual.texts.title + QStringLiteral(" \u00B7 ") + QString::number(number))},
                                   PdfTextStyle{kFooterSize, false, false, manual.palette.grey, 0});
    const auto paragraph = flow.paragraph(footer, width);
    // The paragraph is painted from its left edge, so taking the line's width off the right margin
    // sets it flush right.
    const qreal lineWidth = paragraph->lastLineWidth();
    // The footer stands on the bottom margin and reaches up into the text area. On a page 842
    // points high, a footer of 12.6 starts at 842 - 48 - 12.6 = 781.4.
    const qreal top = page.height() - kFlowMargins.bottom() - paragraph->height;
    paragraph->paint(painter, QPointF(page.width() - kFlowMargins.right() - lineWidth, top));
}

// Everything the manual may print, for the text maps of its fonts.
QString allText(const HelpPack &pack, const ManualTexts &texts)
{
    QString all = texts.title + texts.subtitle + texts.contents + texts.version;
    for (const HelpTopic &topic : pack.topics)
        all += topic.title + pack.body(topic.id);
    return all;
}

} // namespace

ManualFonts ManualFonts::load(const AssetBundle &bundle)
{
    return {PdfFontFiles::load(bundle, QStringLiteral("assets/fonts/SourceSans3-Regular.ttf"),
                               QStringLiteral("assets/fonts/SourceSans3-Bold.ttf"))};
}

QString helpManualFileName(const QString &language)
{
    return QStringLiteral("Quorvale-Manual-") + language + QStringLiteral(".pdf");
}

QByteArray buildHelpManual(const HelpPack &pack, const ManualFonts &fonts, const ManualTexts &texts)
{
    const Manual manual{pack, texts, {}};
    // Latin letters and figures come from Source Sans 3 in every language, Japanese from Noto Sans
    // JP: Noto Sans JP sets figures amid Latin text with glyphs of its own that no character maps
    // to, and such text could not be copied or searched in the written file.
    const QStringList families = fonts.families();

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // Without margins the painter's origin is the corner of the sheet; the cover, flow and footer
    // apply their own.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    // At 72 dots per inch one device unit is one point, the unit of the page size, margins and
    // font sizes used here.
    writer.setResolution(72);
    writer.setTitle(texts.title + QStringLiteral(" \u2013 ") + texts.subtitle);
    writer.setCreator(texts.title);
    const QSizeF page = writer.pageLayout().fullRectPoints().size();

    // The frame's last value is 12 + 9 * 1.4 = 24.6 points, worked out from the footer's gap and
    // font size.
    PdfFlow flow(&writer, families, PdfPageFrame{page, kFlowMargins, kFooterGap + kFooterSize * 1.4}, 1);
    const std::vector<PdfBlock> chapters = chapterBlocks(manual);
    // The contents' page numbers depend on how long the contents are: lay out until they agree.
    QList<PdfOutlineEntry> entries;
    // The first pass has no entries and lays out only the contents heading before the chapters. If
    // the full list then needs one more page, the second pass moves the chapters, the third prints
    // the new numbers, and equal pages end the loop. Four passes are the limit.
    for (int pass = 0; pass < 4; ++pass) {
        std::vector<PdfBlock> blocks = contentsBlocks(manual, entries);
        // Copied and not moved, because the next pass needs the chapter blocks again.
        blocks.insert(blocks.end(), chapters.begin(), chapters.end());
        flow.lay(blocks);
        const QList<PdfOutlineEntry> laid = outlineOf(flow);
        // Sizes are compared first, since std::equal reads as many elements from entries as laid
        // has.
        const bool settled = laid.size() == entries.size()
                             && std::equal(laid.cbegin(), laid.cend(), entries.cbegin(), [](const auto &a, const auto &b) {
                                    return a.place.page == b.place.page;
                                });
        entries = laid;
        if (settled)
            break;
    }

    QPainter painter;
    // Painting begins on the writer's first page, which becomes the cover.
    if (!painter.begin(&writer))
        throw std::runtime_error("the manual could not be written");
    painter.setRenderHint(QPainter::Antialiasing);
    paintCover(painter, flow, manual, page);
    for (int i = 0; i < flow.pageCount(); ++i) {
        // Called before each page of the flow and not after it, so the cover stays alone on its
        // page and no blank page ends the file.
        writer.newPage();
        flow.paintPage(painter, i);
        // Flow page 0 follows the cover, which is page 1, so its footer shows 2.
        paintFooter(painter, flow, manual, page, i + 2);
    }
    // Completes the PDF in the buffer, so it has to come before buffer.data() is read.
    painter.end();

    PdfDecorations decorations;
    decorations.author = QUrl(BuildInfo::website).host();
    // Outline, places and links come from the last layout, the one just painted, so their
    // positions fit the pages.
    decorations.outline = flow.outline();
    decorations.places = flow.places();
    decorations.links = flow.links();
    decorations.textFixes = pdfTextFixes(fonts.all(), allText(pack, texts));
    decorations.pageSize = kPdfA4Points;
    return decoratePdf(buffer.data(), decorations);
}

} // namespace quorvale
