/*
 * Folds texts for searching and splits a text into plain and highlighted runs. A caller builds the
 * pattern for a query with helpHighlightPattern and passes it to highlightedSpan; without a
 * pattern the text comes back as one plain run.
 */
#include "services/help/help_search.h"

#include <QStringList>

namespace quorvale {
namespace {

// Each replacement swaps one character for one, so the length and the positions stay the same.
QString withPlainApostrophes(QString text)
{
    for (const QChar look : {QChar(0x2019), QChar(0x2018), QChar(0x02BC)})
        text.replace(look, QLatin1Char('\''));
    return text;
}

} // namespace

QString foldHelpSearch(const QString &text)
{
    return withPlainApostrophes(text.toLower());
}

std::optional<QRegularExpression> helpHighlightPattern(const QString &query)
{
    const QString plain = withPlainApostrophes(query.trimmed());
    if (plain.isEmpty())
        return std::nullopt;
    // Escaped piece by piece between apostrophes, so no escape splits a surrogate pair.
    QStringList pieces;
    // "don't" splits into "don" and "t", joined again by a class of all four apostrophes; a
    // leading apostrophe gives an empty first piece, so the class still opens the pattern.
    for (const QString &piece : plain.split(QLatin1Char('\'')))
        pieces.append(QRegularExpression::escape(piece));
    const QString source = pieces.join(QStringLiteral("['\u2019\u2018\u02BC]"));
    return QRegularExpression(source, QRegularExpression::CaseInsensitiveOption
                                          | QRegularExpression::UseUnicodePropertiesOption);
}

QList<HighlightRun> highlightedSpan(const QString &text, const std::optional<QRegularExpression> &pattern)
{
    if (!pattern)
        return {{text, false}};
    QList<HighlightRun> runs;
    // End of the last hit: "b" in "abca" gives "a", the hit "b", then "ca" as the rest.
    qsizetype done = 0;
    auto matches = pattern->globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedLength() == 0)
            continue;
        if (match.capturedStart() > done)
            runs.append({text.mid(done, match.capturedStart() - done), false});
        runs.append({match.captured(), true});
        done = match.capturedEnd();
    }
    if (done < text.size())
        runs.append({text.mid(done), false});
    return runs;
}

} // namespace quorvale
