#pragma once

#include "services/pdf/pdf_fonts.h"
#include "services/sale/sale_item.h"

#include <QByteArray>
#include <QDate>
#include <QList>

#include <optional>

namespace quorvale {

class AppLocalizations;

// Everything a sale PDF is made of, read beforehand so the document can be built on a worker.
struct SalePdfInput {
    QList<SaleItem> items;
    SaleOptions options;
    QList<std::optional<QByteArray>> covers; // one per item: its picture file's bytes, none without
    QDate date;
    const AppLocalizations *l10n = nullptr;
    PdfFontFiles fonts;
};

// The sale list as an A4 PDF: a header with the title, count, date and total, optional section
// headings per medium, one row per item with cover, texts and price, and a footer with contact,
// notes and page numbers. Throws when a font or a cover cannot be read.
QByteArray buildSalePdf(const SalePdfInput &input);

// The list's date in the language's date pattern.
QString saleListDate(const QDate &date, const QString &datePattern);

} // namespace quorvale
