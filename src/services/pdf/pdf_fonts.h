#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace quorvale {

// Makes a TrueType font given as bytes available for painting and gives its family name. Each
// distinct font is registered once per process; throws std::runtime_error for bytes that are no
// font. Safe to call from a worker.
QString registerPdfFont(const QByteArray &bytes);

// The text a PDF reader would get back wrongly, and what it should get: the written file names
// each glyph by the lowest code point the font maps to it, so a glyph that a font shares between
// characters (a kanji and its Kangxi radical, the katakana middle dot and the hyphenation point)
// reads as the other one. For every code point of `text` whose glyph reads as another code point
// in one of the fonts, that code point maps to the one of the text.
QHash<char32_t, char32_t> pdfTextFixes(const QList<QByteArray> &fonts, const QString &text);

} // namespace quorvale
