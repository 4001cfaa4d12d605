#pragma once

#include <QString>
#include <QStringList>

namespace quorvale {

// Completion for a comma-separated list of tags (genres, styles) from the known options.
class TagSuggestions {
public:
    // The options to offer for the field's text: those not already entered before the last ","
    // that contain the entry being typed, best match first (equal, prefix, word prefix, other;
    // then by folded text). Comparison is on `normalizeText`, so case and accents don't matter.
    [[nodiscard]] static QStringList suggest(const QString &text, const QStringList &options);

    // The field's text after choosing `option`: the finished entries, the option and ", ",
    // ready for the next entry.
    [[nodiscard]] static QString choose(const QString &text, const QString &option);
};

} // namespace quorvale
