#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace quorvale {

class AssetBundle;

// The font files of a written document: one family for Latin text and Noto Sans JP for what it
// lacks, each regular and bold.
struct PdfFontFiles {
    QByteArray regular;
    QByteArray bold;
    QByteArray japanese;
    QByteArray japaneseBold;

    // Reads the Latin pair under the keys and the Noto Sans JP pair; throws when one is missing or
    // unreadable.
    static PdfFontFiles load(const AssetBundle &bundle, const QString &regularKey, const QString &boldKey);
    // Makes the fonts known to the painter. Called on the UI thread before a document is built on
    // a worker: the font database takes new fonts there without waiting on the UI thread.
    void prepare() const;
    // The family names in fallback order (Latin first); throws when a bold file is of another
    // family than its regular one.
    QStringList families() const;
    QList<QByteArray> all() const { return {regular, bold, japanese, japaneseBold}; }
};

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
