/*
 * Makes the label and tag helpers callable from QML. Each method hands its arguments unchanged to
 * the static function of the same name and returns the result. The objects keep no state of their
 * own, so a change of rule belongs in AdaptiveForms or TagSuggestions and then reaches C++ and QML
 * callers alike.
 */
#include "app/components/components_qml.h"

#include "app/components/adaptive_forms.h"
#include "app/components/tag_suggestions.h"

namespace quorvale {

QStringList AdaptiveFormsQml::pair(const QString &longText, const QString &shortText) const
{
    return AdaptiveForms::pair(longText, shortText);
}

QString AdaptiveFormsQml::choose(const QStringList &forms, const QFont &font, double maxWidth) const
{
    return AdaptiveForms::choose(forms, font, maxWidth);
}

double AdaptiveFormsQml::maximumWidth(const QStringList &forms, const QFont &font) const
{
    return AdaptiveForms::maximumWidth(forms, font);
}

double AdaptiveFormsQml::minimumWidth(const QStringList &forms, const QFont &font) const
{
    return AdaptiveForms::minimumWidth(forms, font);
}

QStringList TagSuggestionsQml::suggest(const QString &text, const QStringList &options) const
{
    return TagSuggestions::suggest(text, options);
}

QString TagSuggestionsQml::choose(const QString &text, const QString &option) const
{
    return TagSuggestions::choose(text, option);
}

} // namespace quorvale
