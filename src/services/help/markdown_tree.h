#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

namespace quorvale {

// A Markdown text read into elements named as their HTML counterparts ("h1", "p", "ul", "ol",
// "li", "blockquote", "pre", "code", "table", "tr", "td", "em", "strong", "a", "br", …) with
// text nodes between them. Entities are decoded; a soft line break reads as a space.
struct MarkdownNode {
    QString tag;                    // empty for a text node
    QString text;                   // the text of a text node
    QHash<QString, QString> attributes; // "href" of links, "start" of numbered lists, "src" of images
    std::vector<MarkdownNode> children;

    bool isText() const { return tag.isEmpty(); }
    // The text of the node and everything below it.
    QString textContent() const;
};

// Parses GitHub-flavoured Markdown (tables, fenced code, strikethrough, autolinks); the result is a
// "body" element holding the top-level blocks.
MarkdownNode parseMarkdownTree(const QString &markdown);

} // namespace quorvale
