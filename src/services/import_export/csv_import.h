#pragma once

#include "services/import_export/import_report.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace quorvale {

class AppDatabase;
class CollectionRepository;
class CsvColumns;
class ShelfRepository;
struct CopyDraft;
struct MetadataRelease;

// One run of the CSV import: every data line with a title becomes one owned copy through
// addToCollection; shelves and compartments the lines name are found or created once per run. A
// failing line adds a row error and the run goes on.
class CsvImport {
public:
    CsvImport(AppDatabase &db, CollectionRepository &collection, ShelfRepository &shelves, QUrl discogsSite);

    // Throws FormatException when the text cannot be read as CSV.
    QCoro::Task<ImportReport> run(QString text);

    // The artist credit a cell names: other tools list several artists separated by commas, so the
    // text after the last comma goes (unless `whole`), then a namesake number "(2)" at the end.
    static std::optional<QString> artistName(const QString &cell, bool whole);
    // The release and copy a line describes, without its place.
    static MetadataRelease releaseOf(const CsvColumns &line, bool wholeArtists, const QUrl &discogsSite);
    static CopyDraft draftOf(const CsvColumns &line);
    // An ISO 8601 date (local midnight) or date-time; none for anything else.
    static std::optional<QDateTime> isoTime(const std::optional<QString> &text);

private:
    QCoro::Task<QString> compartmentFor(QString shelf, QString compartment);

    AppDatabase &_db;
    CollectionRepository &_collection;
    ShelfRepository &_shelves;
    QUrl _discogsSite;
    QHash<QString, QString> _places; // shelf and compartment key -> compartment id
};

} // namespace quorvale
