#pragma once

#include "services/help/help_pack.h"
#include "services/pdf/pdf_flow.h"

#include <QColor>
#include <QString>

#include <vector>

namespace quorvale {

struct MarkdownNode;

// The colours of the printed manual.
struct ManualPalette {
    QColor text{0x1F, 0x1F, 0x24};
    QColor accent{0xE0, 0x7A, 0x5F};
    QColor grey{0x6B, 0x6B, 0x73};
    QColor tint{0xF6, 0xF1, 0xEE};
    QColor rule{0xE2, 0xE2, 0xE6};
};

// The name of a chapter's start inside the manual: "chapter-" and the topic id.
QString manualChapterAnchor(const QString &topicId);

// Turns one chapter's Markdown into the manual's blocks: headings (first and second level in the
// outline), paragraphs, lists, quotes, tables, code and rules, with links to other chapters'
// starts and to outside addresses.
class ManualChapter {
public:
    ManualChapter(const HelpPack &pack, QString topicId, ManualPalette palette = {});

    std::vector<PdfBlock> convert(const QString &markdown) const;

    // The body text style.
    PdfTextStyle body() const;

private:
    std::vector<PdfBlock> block(const MarkdownNode &node, int depth) const;
    std::vector<PdfBlock> list(const MarkdownNode &node, int depth) const;
    std::vector<PdfBlock> listItem(const MarkdownNode &item, int depth) const;
    PdfBlock table(const MarkdownNode &node) const;
    QList<PdfRun> inlineRuns(const MarkdownNode &node, const PdfRunStyle &style = {}) const;
    QList<PdfRun> inlineChildren(const MarkdownNode &node, const PdfRunStyle &style) const;
    PdfRun link(const MarkdownNode &node, const PdfRunStyle &style) const;

    const HelpPack &_pack;
    QString _topicId;
    ManualPalette _palette;
};

} // namespace quorvale
