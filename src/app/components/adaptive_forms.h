#pragma once

#include <QFont>
#include <QStringList>

namespace quorvale {

// The wordings of an adaptive label (longest first) and which one fits a width.
class AdaptiveForms {
public:
    // Non-empty forms in their order without duplicates; the first form alone when all are empty.
    [[nodiscard]] static QStringList effective(const QStringList &forms);
    // The long text, and the short one when it is non-empty and differs.
    [[nodiscard]] static QStringList pair(const QString &longText, const QString &shortText);
    // The first form whose one-line width in `font` fits `maxWidth`, else the last; the first
    // when the width is unbounded (infinite or not a number).
    [[nodiscard]] static QString choose(const QStringList &forms, const QFont &font, double maxWidth);
    // Widths the label reports to its layout: the longest form's full width, and the shortest
    // form's longest word (what it needs at least when ellipsised words are not wanted).
    [[nodiscard]] static double maximumWidth(const QStringList &forms, const QFont &font);
    [[nodiscard]] static double minimumWidth(const QStringList &forms, const QFont &font);
};

} // namespace quorvale
