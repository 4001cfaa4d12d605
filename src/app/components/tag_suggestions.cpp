/*
 * Completes the last entry of a comma-separated text. suggest() and choose() split the text at the
 * same place, so the chosen option replaces exactly the entry that the suggestions were matched
 * against. Nothing is kept between calls.
 */
#include "app/components/tag_suggestions.h"

#include "core/normalize.h"

#include <QSet>

#include <algorithm>

namespace quorvale {
namespace {

struct Split {
    QString prefix; // finished entries, last "," included
    QString typing; // the entry being typed
};

// "rock, ja" splits into "rock," and " ja"; without a comma the whole text is being typed.
Split splitAtLastComma(const QString &text)
{
    const qsizetype comma = text.lastIndexOf(QLatin1Char(','));
    if (comma < 0)
        return {QString(), text};
    return {text.left(comma + 1), text.mid(comma + 1)};
}

// Lower is better, and both texts must already be normalized. For the query "pop": "pop" is 0,
// "pop rock" 1, "synth pop" 2 and "britpop" 3.
int rank(const QString &option, const QString &query)
{
    if (option == query)
        return 0;
    if (option.startsWith(query))
        return 1;
    const auto words = option.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const bool wordMatch = std::any_of(words.begin(), words.end(), [&](const QString &w) { return w.startsWith(query); });
    return wordMatch ? 2 : 3;
}

} // namespace

QStringList TagSuggestions::suggest(const QString &text, const QStringList &options)
{
    const Split split = splitAtLastComma(text);
    const QString query = normalizeText(split.typing);
    QSet<QString> finished;
    for (const QString &entry : split.prefix.split(QLatin1Char(','))) {
        const QString folded = normalizeText(entry);
        if (!folded.isEmpty())
            finished.insert(folded);
    }

    struct Candidate {
        int rank;
        QString folded;
        QString option;
    };
    QList<Candidate> candidates;
    for (const QString &option : options) {
        const QString folded = normalizeText(option);
        // While nothing is typed, every unfinished option stays. Each non-empty one then ranks 1,
        // as any text starts with an empty query, so the folded text decides the order.
        if (finished.contains(folded) || (!query.isEmpty() && !folded.contains(query)))
            continue;
        candidates.append({rank(folded, query), folded, option});
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        return a.rank != b.rank ? a.rank < b.rank : a.folded < b.folded;
    });
    QStringList result;
    result.reserve(candidates.size());
    for (const Candidate &c : candidates)
        result.append(c.option);
    return result;
}

QString TagSuggestions::choose(const QString &text, const QString &option)
{
    // Choosing "jazz" for "rock,ja" gives "rock, jazz, "; for "ja" alone it gives "jazz, ".
    QString prefix = splitAtLastComma(text).prefix;
    while (!prefix.isEmpty() && prefix.back().isSpace())
        prefix.chop(1);
    if (!prefix.isEmpty())
        prefix += QLatin1Char(' ');
    return prefix + option + QStringLiteral(", ");
}

} // namespace quorvale
