#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace quorvale {

// Reads CSV text written by this system, by other tools or by hand. A leading byte order mark is
// dropped. The separator is the one a first line "sep=" + character names (that line is then
// skipped), else the best scoring of ",", ";", tab and "|". Fields may be quoted (a doubled quote
// inside stands for one; separators and line breaks inside are text); lines end with CR LF, LF or
// CR; rows whose fields are all empty are dropped. All cells are text.
//
// A quoted field that is never closed throws FormatException: its line break and everything after
// it would otherwise vanish into one cell without a word.
class CsvReader {
public:
    static constexpr int scoredLines = 10;

    // The text of a picked file: strict UTF-8, else (bytes that are no UTF-8) Latin-1.
    static QString decode(const QByteArray &bytes);

    // The rows; with `separator` given, no "sep=" line is looked for and nothing is detected.
    static QList<QStringList> read(QStringView text, std::optional<QChar> separator = std::nullopt);

    // The separator of text without a "sep=" line: each candidate that occurs in the text scores,
    // over the first ten lines, its count in every line where it occurs plus 2 for each such line
    // whose count equals that of the previous line where it occurs. The highest score wins, a tie
    // keeps the earlier candidate; "," when none occurs.
    static QChar detectSeparator(QStringView text);
};

} // namespace quorvale
