/*
 * Finds the cell for a field in CSV files that title their columns differently. A static table
 * gives each field its fixed titles and, for some, a localised one; the alias lists are built from
 * it once, on first use. A line's cells are stored under their column names, and a lookup walks
 * the field's aliases until one yields text. Keys are compared exactly, so a header has to pass
 * through names() before it reaches the constructor.
 */
#include "services/import_export/csv_columns.h"

#include "l10n/l10n_lookup.h"

#include <QList>

namespace quorvale {
namespace {

using Message = QString (AppLocalizations::*)() const;
using L = AppLocalizations;

// A null localised pointer marks a field that has fixed titles only.
struct FieldAliases {
    CsvField field;
    QStringList fixed;
    Message localised = nullptr;
};

// In the order of CsvField.
const QList<FieldAliases> &table()
{
    // build() indexes this list with int(field), so a row out of place would give one field
    // another's titles: discs, for instance, must stay at index 13.
    static const QList<FieldAliases> fields{
        {CsvField::artist, {"artist", "interpret", "künstler", "artists"}, &L::saleExportColumnArtist},
        {CsvField::title, {"title", "titel", "album"}, &L::saleExportColumnTitle},
        {CsvField::media, {"media", "medium"}, &L::saleExportColumnMedia},
        {CsvField::format, {"format"}, &L::saleExportColumnFormat},
        {CsvField::year, {"year", "released", "jahr"}, &L::saleExportColumnYear},
        {CsvField::label, {"label"}, &L::saleExportColumnLabel},
        {CsvField::catalogNumber, {"catalog number", "catalog#", "catno", "katalognummer"},
         &L::saleExportColumnCatalogNumber},
        {CsvField::barcode, {"barcode", "ean", "upc"}, &L::saleExportColumnBarcode},
        {CsvField::country, {"country", "land"}, &L::saleExportColumnCountry},
        {CsvField::mediaCondition, {"media condition", "collection media condition"},
         &L::saleExportColumnMediaCondition},
        {CsvField::sleeveCondition, {"sleeve condition", "collection sleeve condition"},
         &L::saleExportColumnSleeveCondition},
        {CsvField::currency, {"currency", "währung"}, &L::saleExportColumnCurrency},
        {CsvField::originalYear, {"original year"}},
        {CsvField::discs, {"discs"}},
        {CsvField::genres, {"genres", "genre"}},
        {CsvField::styles, {"styles", "style"}},
        {CsvField::discogsReleaseId, {"discogs release id", "release_id", "discogs id"}},
        {CsvField::musicBrainzReleaseId, {"musicbrainz release id"}},
        {CsvField::added, {"added", "date added", "hinzugefügt"}},
        {CsvField::shelf, {"shelf", "regal"}},
        {CsvField::compartment, {"compartment", "fach"}},
        {CsvField::purchasePrice, {"purchase price", "kaufpreis", "price"}},
        {CsvField::rating, {"rating", "bewertung"}},
        {CsvField::purchaseDate, {"purchase date", "kaufdatum"}},
        {CsvField::seller, {"seller", "verkäufer", "bezugsquelle"}},
        {CsvField::notes, {"notes", "collection notes", "notizen"}},
        {CsvField::position, {"position"}},
    };
    return fields;
}

QStringList lowered(const QStringList &texts)
{
    QStringList result;
    for (const QString &text : texts)
        result.append(text.toLower());
    return result;
}

// The order of the result is the order of preference: a filled column called "format" beats one
// called "media", whose titles come last for that field.
QStringList build(CsvField field)
{
    const FieldAliases &entry = table().at(int(field));
    QStringList aliases = lowered(entry.fixed);
    if (entry.localised) {
        const Message message = entry.localised;
        // A title that repeats in several languages, or matches a fixed one, stays in the list
        // more than once. Looking up the same name again finds the same cell, so this changes no
        // result.
        aliases += lowered(inAllLanguages([message](const AppLocalizations &l10n) { return (l10n.*message)(); }));
    }
    // The format may also stand in a column titled as the media.
    if (field == CsvField::format)
        aliases += build(CsvField::media);
    return aliases;
}

} // namespace

const QStringList &CsvColumns::aliases(CsvField field)
{
    // Initialised once and kept until the program ends, which is why aliases() can hand out
    // references into it.
    static const QList<QStringList> all = [] {
        QList<QStringList> list;
        for (const FieldAliases &entry : table())
            list.append(build(entry.field));
        return list;
    }();
    return all.at(int(field));
}

QStringList CsvColumns::names(const QStringList &headerCells)
{
    QStringList names;
    for (const QString &cell : headerCells)
        names.append(cell.trimmed().toLower());
    return names;
}

CsvColumns::CsvColumns(const QStringList &header, const QStringList &cells)
{
    const qsizetype count = std::min(header.size(), cells.size());
    for (qsizetype i = 0; i < count; ++i)
        _cells.insert(header.at(i), cells.at(i));
}

std::optional<QString> CsvColumns::value(CsvField field) const
{
    for (const QString &alias : aliases(field)) {
        const auto found = _cells.constFind(alias);
        // A blank cell does not end the search: with "catalog#" blank and "catno" holding "ABC 1",
        // the result is "ABC 1".
        if (found != _cells.constEnd() && !found.value().trimmed().isEmpty())
            return found.value().trimmed();
    }
    return std::nullopt;
}

} // namespace quorvale
