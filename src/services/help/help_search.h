#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace quorvale {

// Search folding: lower case, with the typographic apostrophes (’ ‘ ʼ) read as "'".
QString foldHelpSearch(const QString &text);

// The pattern that marks a query's hits: the trimmed query taken literally, case-insensitive, any
// apostrophe matching any other. None for an empty query.
std::optional<QRegularExpression> helpHighlightPattern(const QString &query);

// One run of a highlighted text.
struct HighlightRun {
    QString text;
    bool highlighted = false;

    bool operator==(const HighlightRun &) const = default;
};

// The text cut into plain runs and hits of the pattern, left to right; empty matches are skipped.
// The runs together spell the text exactly once.
QList<HighlightRun> highlightedSpan(const QString &text, const std::optional<QRegularExpression> &pattern);

} // namespace quorvale
