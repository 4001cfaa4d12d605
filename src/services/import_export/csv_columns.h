#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvale {

// The fields a CSV import reads and the column titles accepted for each: fixed aliases, then for
// most fields the sale list's column titles in German, English, Spanish, French and Japanese, all
// lower-cased. Header cells are compared trimmed and lower-cased.
enum class CsvField {
    artist, title, media, format, year, label, catalogNumber, barcode, country, mediaCondition, sleeveCondition,
    currency, originalYear, discs, genres, styles, discogsReleaseId, musicBrainzReleaseId, added, shelf,
    compartment, purchasePrice, rating, purchaseDate, seller, notes, position
};

class CsvColumns {
public:
    // The aliases of a field in the order they are tried.
    static const QStringList &aliases(CsvField field);

    // One data line under the header's column names (only as many cells as both have; a later
    // column of the same name wins).
    CsvColumns(const QStringList &header, const QStringList &cells);

    // The trimmed cell of the first alias whose column exists and is not blank; none otherwise.
    std::optional<QString> value(CsvField field) const;

    // The header's column names: cells trimmed and lower-cased.
    static QStringList names(const QStringList &headerCells);

private:
    QHash<QString, QString> _cells;
};

} // namespace quorvale
