#pragma once

#include "services/help/help_pack.h"
#include "services/pdf/pdf_fonts.h"

#include <QByteArray>
#include <QString>

namespace quorvale {

class AssetBundle;

// The manual's font files: Source Sans 3 for Latin text, Noto Sans JP for Japanese.
struct ManualFonts : PdfFontFiles {
    static ManualFonts load(const AssetBundle &bundle);
};

// The texts of the cover and the contents page in the manual's language.
struct ManualTexts {
    QString title;    // the product name
    QString subtitle; // "User guide"
    QString contents; // "Contents"
    QString version;  // "Version 1.1.2 · June 3, 2025"
};

// The whole manual of a pack as a PDF: a cover, the contents with page numbers, one chapter per
// topic in manifest order, with an outline of the chapters and their sections and links between
// chapters. Reads nothing but its arguments, so it may run on a worker.
QByteArray buildHelpManual(const HelpPack &pack, const ManualFonts &fonts, const ManualTexts &texts);

// The suggested file name of a language's manual: "Quorvale-Manual-de.pdf".
QString helpManualFileName(const QString &language);

} // namespace quorvale
