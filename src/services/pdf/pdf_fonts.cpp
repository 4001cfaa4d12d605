/*
 * Registers font bytes with the application's font database and works out which glyphs would be
 * read back from a PDF as a different character. Registration goes through one process-wide table
 * keyed by content hash, so loading, preparing and asking for family names can repeat without
 * adding a font twice. The glyph check works on the raw bytes alone and needs no registration.
 */
#include "services/pdf/pdf_fonts.h"

#include "core/asset_bundle.h"

#include <QCryptographicHash>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <QSet>
#include <QStringList>

#include <stdexcept>

namespace quorvale {

QString registerPdfFont(const QByteArray &bytes)
{
    static QMutex mutex;
    static QHash<QByteArray, QString> families;
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    // Held through lookup, registration and insert, so two threads with the same bytes cannot both
    // add the font. A failed font is not remembered and throws again on the next call.
    const QMutexLocker lock(&mutex);
    if (const auto it = families.constFind(digest); it != families.cend())
        return it.value();
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (names.isEmpty())
        throw std::runtime_error("a font file could not be read");
    families.insert(digest, names.first());
    return names.first();
}

PdfFontFiles PdfFontFiles::load(const AssetBundle &bundle, const QString &regularKey, const QString &boldKey)
{
    return PdfFontFiles{bundle.load(regularKey), bundle.load(boldKey),
                        bundle.load(QStringLiteral("assets/fonts/NotoSansJP-Regular.ttf")),
                        bundle.load(QStringLiteral("assets/fonts/NotoSansJP-Bold.ttf"))};
}

void PdfFontFiles::prepare() const
{
    for (const QByteArray &font : all())
        registerPdfFont(font);
}

QStringList PdfFontFiles::families() const
{
    const QString latin = registerPdfFont(regular);
    if (registerPdfFont(bold) != latin)
        throw std::runtime_error("the regular and bold fonts are of different families");
    const QString fallback = registerPdfFont(japanese);
    if (registerPdfFont(japaneseBold) != fallback)
        throw std::runtime_error("the regular and bold Japanese fonts are of different families");
    return {latin, fallback};
}

QHash<char32_t, char32_t> pdfTextFixes(const QList<QByteArray> &fonts, const QString &text)
{
    QSet<char32_t> used;
    for (const char32_t point : text.toUcs4())
        used.insert(point);
    // Every code point of the basic plane, as the writer scans them.
    QString plane;
    QList<char32_t> points;
    for (char32_t point = 1; point < 0x10000; ++point) {
        // Surrogates are skipped, so each point is one UTF-16 unit and glyphs[i] belongs to
        // points[i].
        if (point >= 0xD800 && point <= 0xDFFF)
            continue;
        plane.append(QChar(char16_t(point)));
        points.append(point);
    }
    QHash<char32_t, char32_t> fixes;
    for (const QByteArray &bytes : fonts) {
        const QRawFont font(bytes, 12);
        if (!font.isValid())
            continue;
        const QList<quint32> glyphs = font.glyphIndexesForString(plane);
        QHash<quint32, char32_t> lowest;
        // Points ascend, so the first one seen for a glyph is its lowest. Glyph 0 means the font
        // lacks the character.
        for (qsizetype i = 0; i < glyphs.size() && i < points.size(); ++i) {
            if (glyphs[i] != 0 && !lowest.contains(glyphs[i]))
                lowest.insert(glyphs[i], points[i]);
        }
        for (qsizetype i = 0; i < glyphs.size() && i < points.size(); ++i) {
            const char32_t point = points[i];
            if (glyphs[i] == 0 || !used.contains(point))
                continue;
            const char32_t named = lowest.value(glyphs[i]);
            // If U+2F00 and U+4E00 share a glyph and the text has only U+4E00, the entry is U+2F00
            // to U+4E00. A code point the text itself uses is never remapped, and the first font
            // to claim one wins.
            if (named != point && !used.contains(named) && !fixes.contains(named))
                fixes.insert(named, point);
        }
    }
    return fixes;
}

} // namespace quorvale
