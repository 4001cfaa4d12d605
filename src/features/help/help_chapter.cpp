/*
 * Finds the section of a help chapter to bring into view, from a requested heading or the search
 * text. Each setter stores its new value, announces it and calls `update`, which signals only if
 * the resulting section differs.
 */
#include "features/help/help_chapter.h"

#include "services/help/help_search.h"

namespace quorvale {

HelpChapter::HelpChapter(QObject *parent) : QObject(parent) {}

void HelpChapter::setMarkdown(const QString &markdown)
{
    if (_markdown == markdown)
        return;
    _markdown = markdown;
    // The sections must be rebuilt before `update`, which searches their texts and headings.
    _sections.show(markdown);
    emit markdownChanged();
    update();
}

void HelpChapter::setQuery(const QString &query)
{
    if (_query == query)
        return;
    _query = query;
    emit queryChanged();
    update();
}

void HelpChapter::setTargetHeading(int heading)
{
    if (_targetHeading == heading)
        return;
    _targetHeading = heading;
    emit targetHeadingChanged();
    update();
}

int HelpChapter::targetSectionOf(const QStringList &texts, const QList<int> &headings, int targetHeading,
                                 const QString &query)
{
    // A requested heading overrides the query, and an unknown one gives -1 without trying the
    // search.
    if (targetHeading >= 0)
        return int(headings.indexOf(targetHeading));
    const auto pattern = helpHighlightPattern(query);
    if (!pattern)
        return -1;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // Only the first match counts: matches in sections 2 and 3 give 2, but in 0 and 3 give -1.
        if (pattern->match(texts.at(i)).hasMatch())
            return i == 0 ? -1 : int(i);
    }
    return -1;
}

void HelpChapter::update()
{
    const int target = targetSectionOf(_sections.texts(), _sections.headings(), _targetHeading, _query);
    if (target == _targetSection)
        return;
    _targetSection = target;
    emit targetSectionChanged();
}

} // namespace quorvale
