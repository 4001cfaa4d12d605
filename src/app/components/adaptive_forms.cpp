/*
 * Picks the wording of a label that fits a width and measures the widths a layout needs for it.
 * The choice and both measurements first clean the list through the same filter, so they agree on
 * which form is first and which is last.
 */
#include "app/components/adaptive_forms.h"

#include <QFontMetricsF>
#include <QRegularExpression>

#include <cmath>

namespace quorvale {

QStringList AdaptiveForms::effective(const QStringList &forms)
{
    QStringList result;
    for (const QString &form : forms) {
        if (!form.isEmpty() && !result.contains(form))
            result.append(form);
    }
    // When all forms are empty, one is kept so that callers still have a candidate; only an empty
    // list gives an empty result.
    if (result.isEmpty() && !forms.isEmpty())
        result.append(forms.first());
    return result;
}

QStringList AdaptiveForms::pair(const QString &longText, const QString &shortText)
{
    QStringList forms{longText};
    if (!shortText.isEmpty() && shortText != longText)
        forms.append(shortText);
    return forms;
}

QString AdaptiveForms::choose(const QStringList &forms, const QFont &font, double maxWidth)
{
    const QStringList candidates = effective(forms);
    if (candidates.isEmpty())
        return {};
    // Comparisons with NaN are false, so without this test such a width would fall through to the
    // last form.
    if (!std::isfinite(maxWidth))
        return candidates.first();
    const QFontMetricsF metrics(font);
    for (const QString &form : candidates) {
        // Rounding up matches maximumWidth, so a label given exactly that width shows its first
        // form. A text 80.2 wide counts as 81 and is refused at 80.5.
        if (std::ceil(metrics.horizontalAdvance(form)) <= maxWidth)
            return form;
    }
    return candidates.last();
}

double AdaptiveForms::maximumWidth(const QStringList &forms, const QFont &font)
{
    const QStringList candidates = effective(forms);
    const QFontMetricsF metrics(font);
    return candidates.isEmpty() ? 0 : std::ceil(metrics.horizontalAdvance(candidates.first()));
}

double AdaptiveForms::minimumWidth(const QStringList &forms, const QFont &font)
{
    const QStringList candidates = effective(forms);
    if (candidates.isEmpty())
        return 0;
    const QFontMetricsF metrics(font);
    double widest = 0;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Wrapping can break at blanks, so only the widest single word counts: words 30 and 42.5 wide
    // give 43.
    for (const QString &word : candidates.last().split(blanks, Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return std::ceil(widest);
}

} // namespace quorvale
