#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace quorvale {

// Folding and similarity of catalogue text. Pure, thread-safe, never fail. Lengths and positions
// count UTF-16 code units. A null QString stands for "no text".

// Lower-case a–z, 0–9 and single blanks: accented Latin letters folded to plain ones, "&" read as
// "and", everything else a word separator. Non-Latin scripts fold to nothing.
QString normalizeText(const QString &text);

// normalizeText without one leading article ("the ", "die ", "der ", "das ", "les ", "le ", "la ", "a ").
QString normalizeName(const QString &text);

// The words of normalizeText.
QStringList tokenize(const QString &text);

// Upper-case catalogue number without separators; none for empty, "N/A" and "NONE".
std::optional<QString> normalizeCatalogNumber(const QString &text);

// Digits of a barcode in canonical length (UPC-E expanded, UPC-A as EAN-13, GTIN-14 without its
// leading 0). With strict, only 8 or 13 digits with a correct check digit.
std::optional<QString> normalizeBarcode(const QString &text, bool strict = false);

// The 12-digit UPC-A form of an 8-digit UPC-E code (check digit copied, not recomputed).
std::optional<QString> expandUpcE(QStringView code);

// GTIN-8, -12, -13 or -14 with a correct GS1 check digit.
bool isValidGtin(QStringView code);

// Optimal string alignment distance: insertion, deletion, substitution and adjacent swap cost 1.
int editDistance(QStringView a, QStringView b);

// Whether two words count as the same word (a small edit allowed for words of 4 letters or more).
bool tokenMatches(QStringView a, QStringView b);

// Jaccard index of the three-character pieces of two already folded texts.
double trigramSimilarity(QStringView a, QStringView b);

// 0.0 to 1.0: the better of trigram similarity and the share of matching words.
double textSimilarity(const QString &a, const QString &b);

// A text already folded by normalizeText, with the pieces textSimilarity compares taken once, for
// texts compared against many others.
struct FoldedText {
    explicit FoldedText(QString folded);
    QString text;
    std::vector<quint64> pieces;
    QStringList words;
};

// textSimilarity of two folded texts.
double foldedSimilarity(const FoldedText &a, const FoldedText &b);

} // namespace quorvale
