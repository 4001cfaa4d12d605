/*
 * Converts a chapter's Markdown tree into PDF blocks. convert parses the text and passes the
 * top-level nodes to block, which picks a layout by tag. Lists and quotes call back into block for
 * nested content, while inlineRuns and inlineChildren call each other to flatten inline markup
 * into styled runs. Links are resolved against the pack, which is held by reference and so must
 * outlive the converter.
 */
#include "services/help/manual_chapter.h"

#include "services/help/help_links.h"
#include "services/help/markdown_tree.h"

#include <QRegularExpression>

namespace quorvale {
namespace {

// Swaps U+2715 for the multiplication sign U+00D7. The text is a copy, so the tree itself keeps
// its characters.
QString decoded(QString text)
{
    return text.replace(QChar(0x2715), QChar(0x00D7));
}

PdfBlock textBlock(QList<PdfRun> runs, PdfTextStyle style, qreal before = 0, qreal after = 0)
{
    return PdfBlock{pdfText(std::move(runs), style), before, after};
}

// The tags that interrupt the inline content of a list item and get blocks of their own; listItem
// gathers other children as inline runs.
bool isBlockChild(const QString &tag)
{
    static const QStringList tags = {QStringLiteral("p"), QStringLiteral("ul"), QStringLiteral("ol"),
                                     QStringLiteral("blockquote"), QStringLiteral("table"), QStringLiteral("pre")};
    return tags.contains(tag);
}

void append(std::vector<PdfBlock> &to, std::vector<PdfBlock> more)
{
    to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// Descends through wrappers such as thead and tbody but not into a row, so rows come out in
// document order.
void collectRows(const MarkdownNode &node, std::vector<const MarkdownNode *> &rows)
{
    for (const MarkdownNode &child : node.children) {
        if (child.isText())
            continue;
        if (child.tag == QLatin1String("tr"))
            rows.push_back(&child);
        else
            collectRows(child, rows);
    }
}

} // namespace

// Links use this name as their destination, so a chapter's start must be registered under the same
// one.
QString manualChapterAnchor(const QString &topicId)
{
    return QStringLiteral("chapter-") + topicId;
}

ManualChapter::ManualChapter(const HelpPack &pack, QString topicId, ManualPalette palette)
    : _pack(pack), _topicId(std::move(topicId)), _palette(palette)
{
}

// Shared by paragraphs, list markers, table cells and code boxes, so a change here alters them
// all.
PdfTextStyle ManualChapter::body() const
{
    return PdfTextStyle{10.5, false, false, _palette.text, 2.5};
}

std::vector<PdfBlock> ManualChapter::convert(const QString &markdown) const
{
    const MarkdownNode document = parseMarkdownTree(markdown);
    std::vector<PdfBlock> blocks;
    for (const MarkdownNode &node : document.children)
        append(blocks, block(node, 0));
    return blocks;
}

std::vector<PdfBlock> ManualChapter::block(const MarkdownNode &node, int depth) const
{
    // Text directly at block level comes from raw HTML blocks, which the tree builder adds to
    // their parent as plain text. Whitespace alone gives no block.
    if (node.isText()) {
        const QString text = decoded(node.text).trimmed();
        if (text.isEmpty())
            return {};
        PdfText paragraph = pdfText({pdfRun(text)}, body());
        paragraph.justify = true;
        return {PdfBlock{paragraph, 0, 14.17}};
    }
    const QString &tag = node.tag;
    if (tag == QLatin1String("h1")) {
        PdfText heading = pdfText(inlineRuns(node), PdfTextStyle{22, true, false, _palette.text, 0});
        // Levels 1 and 2 set an outline level; the smaller headings below leave it unset. This
        // heading yields two blocks, the text and the rule under it.
        heading.outlineLevel = 1;
        heading.keepWithNext = true;
        return {PdfBlock{heading, 0, 6}, PdfBlock{PdfRule{2, _palette.accent}, 0, 14}};
    }
    if (tag == QLatin1String("h2")) {
        PdfText heading = pdfText(inlineRuns(node), PdfTextStyle{15, true, false, _palette.accent, 0});
        heading.outlineLevel = 2;
        heading.keepWithNext = true;
        return {PdfBlock{heading, 12, 6}};
    }
    static const QRegularExpression minorHeading(QStringLiteral("^h[3-6]$"));
    if (minorHeading.match(tag).hasMatch()) {
        PdfText heading = pdfText(inlineRuns(node), PdfTextStyle{12, true, false, _palette.text, 0});
        heading.keepWithNext = true;
        return {PdfBlock{heading, 8, 4}};
    }
    if (tag == QLatin1String("p"))
        return {textBlock(inlineRuns(node), body(), 0, 6)};
    if (tag == QLatin1String("ul") || tag == QLatin1String("ol"))
        return list(node, depth);
    if (tag == QLatin1String("blockquote")) {
        // Children restart at depth 0, so a list in a quote has no indent of its own even when the
        // quote sits in a nested list item.
        PdfBox box{_palette.tint, 3, _palette.accent, QMarginsF(10, 6, 10, 2), {}};
        for (const MarkdownNode &child : node.children)
            append(box.children, block(child, 0));
        return {PdfBlock{std::move(box), 4, 4}};
    }
    if (tag == QLatin1String("table"))
        return {table(node)};
    if (tag == QLatin1String("hr"))
        return {PdfBlock{PdfRule{0.75, _palette.rule}, 4, 8}};
    if (tag == QLatin1String("pre")) {
        // A code block's text ends with a line break, which would leave an empty last line in the
        // box. Line breaks inside the code stay.
        static const QRegularExpression trailingSpace(QStringLiteral("\\s+$"));
        const QString code = decoded(node.textContent()).remove(trailingSpace);
        PdfBox box{_palette.tint, 0, {}, QMarginsF(8, 8, 8, 8), {}};
        box.children.push_back(textBlock({pdfRun(code)}, body()));
        return {PdfBlock{std::move(box), 0, 6}};
    }
    // A tag without a layout of its own still prints its text, as a body block without spacing.
    return {textBlock(inlineRuns(node), body())};
}

std::vector<PdfBlock> ManualChapter::list(const MarkdownNode &node, int depth) const
{
    const bool numbered = node.tag == QLatin1String("ol");
    bool startsOk = false;
    // A missing or unreadable start fails the conversion and falls back to 1, whereas an explicit
    // 0 is kept. With start 3 the markers are "3.", "4." and so on.
    const int parsedStart = node.attributes.value(QStringLiteral("start")).toInt(&startsOk);
    const int start = startsOk ? parsedStart : 1;
    std::vector<PdfBlock> rows;
    int index = 0;
    for (const MarkdownNode &item : node.children) {
        if (item.isText())
            continue;
        const QString marker = numbered ? QString::number(start + index) + QLatin1Char('.') : QStringLiteral("\u2022");
        // Each nesting level adds 14 to the indent, so a list at depth 2 starts at 28.
        PdfListRow row{depth * 14.0, 16, pdfText({pdfRun(marker)}, body()), listItem(item, depth)};
        rows.push_back(PdfBlock{std::move(row), 0, 3});
        ++index;
    }
    rows.push_back(PdfBlock{PdfSpace{4}, 0, 0});
    return rows;
}

// Tight items hold inline content directly and loose ones hold paragraphs; both are handled here.
// Text, a nested list and more text give a body block, the list's blocks and another body block.
std::vector<PdfBlock> ManualChapter::listItem(const MarkdownNode &item, int depth) const
{
    std::vector<PdfBlock> blocks;
    QList<PdfRun> gathered;
    const auto emitGathered = [&] {
        if (!gathered.isEmpty())
            blocks.push_back(textBlock(std::move(gathered), body()));
        // The list may just have been moved from; clearing it makes it empty for the next stretch
        // of inline content.
        gathered.clear();
    };
    for (const MarkdownNode &child : item.children) {
        if (!child.isText() && isBlockChild(child.tag)) {
            // The gathered text must go out first, or it would land after the block that follows
            // it in the source.
            emitGathered();
            const bool nested = child.tag == QLatin1String("ul") || child.tag == QLatin1String("ol");
            append(blocks, block(child, nested ? depth + 1 : depth));
            continue;
        }
        gathered.append(inlineRuns(child));
    }
    emitGathered();
    return blocks;
}

// Header and body rows go into one list, so here the header row is told apart by its position
// alone.
PdfBlock ManualChapter::table(const MarkdownNode &node) const
{
    std::vector<const MarkdownNode *> rows;
    collectRows(node, rows);
    PdfTable table;
    table.style = body();
    table.headerFill = _palette.tint;
    table.lineColor = _palette.rule;
    for (const MarkdownNode *row : rows) {
        std::vector<QList<PdfRun>> cells;
        for (const MarkdownNode &cell : row->children) {
            // An empty cell still adds an empty run list, which keeps the later cells in their
            // columns.
            if (!cell.isText())
                cells.push_back(inlineChildren(cell, {}));
        }
        table.rows.push_back(std::move(cells));
    }
    return PdfBlock{std::move(table), 0, 8};
}

// Each level changes its own copy of the style, so emphasis adds up: italic text inside strong
// text comes out bold and italic, and the text after it is only bold again.
QList<PdfRun> ManualChapter::inlineRuns(const MarkdownNode &node, const PdfRunStyle &style) const
{
    if (node.isText())
        return {PdfRun{decoded(node.text), style, {}, {}}};
    const QString &tag = node.tag;
    if (tag == QLatin1String("strong")) {
        PdfRunStyle bold = style;
        bold.bold = true;
        return inlineChildren(node, bold);
    }
    if (tag == QLatin1String("em")) {
        PdfRunStyle italic = style;
        italic.italic = true;
        return inlineChildren(node, italic);
    }
    if (tag == QLatin1String("code")) {
        PdfRunStyle code = style;
        code.color = _palette.accent;
        return {PdfRun{decoded(node.textContent()), code, {}, {}}};
    }
    if (tag == QLatin1String("br"))
        return {PdfRun{QStringLiteral("\n"), style, {}, {}}};
    if (tag == QLatin1String("a"))
        return {link(node, style)};
    // Other tags pass their content through unstyled, so struck-out text prints as normal text. An
    // image has no children left in the tree and yields no run.
    return inlineChildren(node, style);
}

QList<PdfRun> ManualChapter::inlineChildren(const MarkdownNode &node, const PdfRunStyle &style) const
{
    QList<PdfRun> runs;
    for (const MarkdownNode &child : node.children)
        runs.append(inlineRuns(child, style));
    return runs;
}

// The link's content is flattened into one run, so emphasis inside the link is dropped while the
// surrounding style stays. A target that can't be parsed or names no known topic leaves plain text
// without the accent colour.
PdfRun ManualChapter::link(const MarkdownNode &node, const PdfRunStyle &style) const
{
    PdfRun run{decoded(node.textContent()), style, {}, {}};
    const auto target = HelpLinkTarget::parse(node.attributes.value(QStringLiteral("href")));
    if (!target)
        return run;
    if (target->external) {
        run.style.color = _palette.accent;
        run.uri = target->external;
        return run;
    }
    // A target without a file points into the current chapter. Either way the run leads to a
    // chapter's start: the topic "backup" gives "chapter-backup".
    const HelpTopic *topic = target->file ? _pack.topicByFile(*target->file) : _pack.topic(_topicId);
    if (!topic)
        return run;
    run.style.color = _palette.accent;
    run.destination = manualChapterAnchor(topic->id);
    return run;
}

} // namespace quorvale
