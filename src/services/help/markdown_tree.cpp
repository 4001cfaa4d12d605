/*
 * Parses Markdown with md4c and builds a tree of nodes named after HTML tags. parseMarkdownTree
 * registers TreeBuilder's static callbacks and passes the builder as user data. Entering a block
 * or span pushes onto a stack of open elements, leaving pops it, and text goes to the innermost
 * one. Pushes and pops must balance for each type, or later content would land under the wrong
 * parent.
 */
#include "services/help/markdown_tree.h"

#include <md4c.h>

#include <stdexcept>

namespace quorvale {
namespace {

// md4c hands out slices that are not null-terminated, so the size must be passed along.
QString fromUtf8(const MD_CHAR *text, MD_SIZE size)
{
    return QString::fromUtf8(text, qsizetype(size));
}

// Numeric forms differ in their prefix: "&#65;" takes 2 characters from position 2, "&#x41;" takes
// 2 from position 3, and both give "A". A name outside the table comes back as written.
QString decodeEntity(const QString &entity)
{
    static const QHash<QString, QString> named = {
        {QStringLiteral("&lt;"), QStringLiteral("<")},   {QStringLiteral("&gt;"), QStringLiteral(">")},
        {QStringLiteral("&quot;"), QStringLiteral("\"")}, {QStringLiteral("&apos;"), QStringLiteral("'")},
        {QStringLiteral("&amp;"), QStringLiteral("&")},  {QStringLiteral("&nbsp;"), QString(QChar(0x00A0))},
    };
    if (const auto it = named.constFind(entity); it != named.cend())
        return it.value();
    if (entity.startsWith(QLatin1String("&#")) && entity.endsWith(QLatin1Char(';'))) {
        const bool hex = entity.size() > 3 && (entity.at(2) == QLatin1Char('x') || entity.at(2) == QLatin1Char('X'));
        bool ok = false;
        const uint code = entity.mid(hex ? 3 : 2, entity.size() - (hex ? 4 : 3)).toUInt(&ok, hex ? 16 : 10);
        // Zero, surrogates and values above the Unicode range are no valid characters; such an
        // entity stays as its source text.
        if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
            const char32_t point = code;
            return QString::fromUcs4(&point, 1);
        }
    }
    return entity;
}

// md4c splits an attribute into typed pieces, with a closing offset equal to the size. "x&amp;y"
// has the offsets 0, 1, 6 and 7; its middle piece is decoded, giving "x&y", and the loop stops at
// 7. Reading offset i + 1 is therefore valid.
QString attributeText(const MD_ATTRIBUTE &attribute)
{
    QString text;
    for (int i = 0; attribute.substr_offsets[i] < attribute.size; ++i) {
        const MD_OFFSET start = attribute.substr_offsets[i];
        const MD_OFFSET end = attribute.substr_offsets[i + 1];
        const QString piece = fromUtf8(attribute.text + start, end - start);
        text += attribute.substr_types[i] == MD_TEXT_ENTITY ? decodeEntity(piece) : piece;
    }
    return text;
}

// The empty tag for raw HTML tells enterBlock to create no node. The detail is read for headings
// alone, because its type depends on the block type.
QString blockTag(MD_BLOCKTYPE type, const void *detail)
{
    switch (type) {
    case MD_BLOCK_DOC: return QStringLiteral("body");
    case MD_BLOCK_QUOTE: return QStringLiteral("blockquote");
    case MD_BLOCK_UL: return QStringLiteral("ul");
    case MD_BLOCK_OL: return QStringLiteral("ol");
    case MD_BLOCK_LI: return QStringLiteral("li");
    case MD_BLOCK_HR: return QStringLiteral("hr");
    case MD_BLOCK_H: return QStringLiteral("h") + QString::number(static_cast<const MD_BLOCK_H_DETAIL *>(detail)->level);
    case MD_BLOCK_CODE: return QStringLiteral("pre");
    case MD_BLOCK_HTML: return {};
    case MD_BLOCK_P: return QStringLiteral("p");
    case MD_BLOCK_TABLE: return QStringLiteral("table");
    case MD_BLOCK_THEAD: return QStringLiteral("thead");
    case MD_BLOCK_TBODY: return QStringLiteral("tbody");
    case MD_BLOCK_TR: return QStringLiteral("tr");
    case MD_BLOCK_TH: return QStringLiteral("th");
    case MD_BLOCK_TD: return QStringLiteral("td");
    }
    return QStringLiteral("div");
}

// Span types without a tag here become a neutral span, so their content is kept.
QString spanTag(MD_SPANTYPE type)
{
    switch (type) {
    case MD_SPAN_EM: return QStringLiteral("em");
    case MD_SPAN_STRONG: return QStringLiteral("strong");
    case MD_SPAN_A: return QStringLiteral("a");
    case MD_SPAN_IMG: return QStringLiteral("img");
    case MD_SPAN_CODE: return QStringLiteral("code");
    case MD_SPAN_DEL: return QStringLiteral("del");
    default: return QStringLiteral("span");
    }
}

// Builds the tree from the parser's events: an open element per entered block or span.
class TreeBuilder {
public:
    // The stack holds the address of _root, so a builder must stay where it was constructed while
    // it is in use.
    TreeBuilder() { _open.append(&_root); }

    // The document block is the first thing opened, so it is the root's first child. It is moved
    // out, so this is called once, after parsing.
    MarkdownNode take() { return _root.children.empty() ? MarkdownNode{QStringLiteral("body"), {}, {}, {}} : std::move(_root.children.front()); }

    static int enterBlock(MD_BLOCKTYPE type, void *detail, void *self)
    {
        auto *builder = static_cast<TreeBuilder *>(self);
        const QString tag = blockTag(type, detail);
        // Pushing the current parent a second time gives leaveBlock an entry to remove, and sends
        // the HTML text into that parent.
        if (tag.isEmpty()) {
            // A raw HTML block stays as the text it is.
            builder->_open.append(builder->_open.last());
            return 0;
        }
        MarkdownNode &node = builder->open(tag);
        // Stored as text; ManualChapter::list converts it back to a number for the first marker.
        if (type == MD_BLOCK_OL)
            node.attributes.insert(QStringLiteral("start"), QString::number(static_cast<MD_BLOCK_OL_DETAIL *>(detail)->start));
        // A code block opens two elements, pre and code, which is why leaveBlock removes two
        // entries for it.
        if (type == MD_BLOCK_CODE)
            builder->open(QStringLiteral("code"));
        return 0;
    }

    static int leaveBlock(MD_BLOCKTYPE type, void *, void *self)
    {
        auto *builder = static_cast<TreeBuilder *>(self);
        builder->_open.removeLast();
        if (type == MD_BLOCK_CODE)
            builder->_open.removeLast();
        return 0;
    }

    static int enterSpan(MD_SPANTYPE type, void *detail, void *self)
    {
        auto *builder = static_cast<TreeBuilder *>(self);
        MarkdownNode &node = builder->open(spanTag(type));
        if (type == MD_SPAN_A)
            node.attributes.insert(QStringLiteral("href"), attributeText(static_cast<MD_SPAN_A_DETAIL *>(detail)->href));
        if (type == MD_SPAN_IMG)
            node.attributes.insert(QStringLiteral("src"), attributeText(static_cast<MD_SPAN_IMG_DETAIL *>(detail)->src));
        return 0;
    }

    static int leaveSpan(MD_SPANTYPE type, void *, void *self)
    {
        auto *builder = static_cast<TreeBuilder *>(self);
        // The description arrived as ordinary text events between enter and leave, so it can be
        // dropped only here.
        MarkdownNode *closed = builder->_open.takeLast();
        // An image's description is an attribute, not content.
        if (type == MD_SPAN_IMG)
            closed->children.clear();
        return 0;
    }

    static int text(MD_TEXTTYPE type, const MD_CHAR *text, MD_SIZE size, void *self)
    {
        auto *builder = static_cast<TreeBuilder *>(self);
        switch (type) {
        // A hard break is reported as text with no leave event, so its element is opened and
        // closed at once.
        case MD_TEXT_BR:
            builder->open(QStringLiteral("br"));
            builder->_open.removeLast();
            break;
        // A line break in the source only separates words; without the space the last and first
        // words of two lines would run together.
        case MD_TEXT_SOFTBR:
            builder->appendText(QStringLiteral(" "));
            break;
        case MD_TEXT_NULLCHAR:
            builder->appendText(QString(QChar(0xFFFD)));
            break;
        case MD_TEXT_ENTITY:
            builder->appendText(decodeEntity(fromUtf8(text, size)));
            break;
        default:
            builder->appendText(fromUtf8(text, size));
            break;
        }
        return 0;
    }

private:
    // The address is taken after push_back, since growing the vector may move the siblings. Those
    // are closed by then, so no stack entry points to them.
    MarkdownNode &open(const QString &tag)
    {
        MarkdownNode &parent = *_open.last();
        parent.children.push_back(MarkdownNode{tag, {}, {}, {}});
        MarkdownNode *child = &parent.children.back();
        _open.append(child);
        return *child;
    }

    // md4c delivers text in pieces, split at entities among other places. Joining neighbours makes
    // "a &amp; b" one node, "a & b"; an element in between starts a new text node.
    void appendText(const QString &text)
    {
        MarkdownNode &parent = *_open.last();
        if (!parent.children.empty() && parent.children.back().isText())
            parent.children.back().text += text;
        else
            parent.children.push_back(MarkdownNode{{}, text, {}, {}});
    }

    MarkdownNode _root;
    // The open elements, outermost first. Only the innermost one gains children, so the pointers
    // to its ancestors stay valid; the children it gains are closed before it grows again.
    QList<MarkdownNode *> _open;
};

} // namespace

// Joins the text depth first in document order. A br element has neither text nor children, so it
// adds nothing.
QString MarkdownNode::textContent() const
{
    if (isText())
        return text;
    QString content;
    for (const MarkdownNode &child : children)
        content += child.textContent();
    return content;
}

MarkdownNode parseMarkdownTree(const QString &markdown)
{
    // The parser reads this buffer during the whole md_parse call, so it needs a name and a
    // lifetime of its own. The nodes hold converted copies and don't depend on it.
    const QByteArray utf8 = markdown.toUtf8();
    TreeBuilder builder;
    MD_PARSER parser{};
    parser.flags = MD_DIALECT_GITHUB;
    parser.enter_block = &TreeBuilder::enterBlock;
    parser.leave_block = &TreeBuilder::leaveBlock;
    parser.enter_span = &TreeBuilder::enterSpan;
    parser.leave_span = &TreeBuilder::leaveSpan;
    parser.text = &TreeBuilder::text;
    // The callbacks return 0 throughout, so a non-zero result comes from md4c itself. Throwing
    // keeps a half-built tree from reaching the caller.
    if (md_parse(utf8.constData(), MD_SIZE(utf8.size()), &parser, &builder) != 0)
        throw std::runtime_error("the Markdown text could not be parsed");
    return builder.take();
}

} // namespace quorvale
