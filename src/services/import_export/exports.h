#pragma once

#include <QString>
#include <QStringList>

namespace quorvale {

class AppLocalizations;
class DatabaseConnection;

// The three read-only exports, built on the database thread from one connection.
class Exports {
public:
    // The JSON document: "app", "format", "exportedAt", then the live rows of the 13 catalogue
    // tables, every column as SQLite stores it (blobs as Base64), indented by two blanks; UTF-8.
    static QByteArray json(DatabaseConnection &c, qint64 exportedAtMicros);
    // One line per live copy of a live edition and release, ordered by artist, year and title.
    static QString collectionCsv(DatabaseConnection &c, const AppLocalizations &l10n);
    // One line per copy in each live compartment of each live shelf, one for an empty compartment.
    static QString shelvesCsv(DatabaseConnection &c, const AppLocalizations &l10n);

    // The tables of the JSON document, in its order.
    static const QStringList &jsonTables();
    // The collection CSV's fixed English header.
    static const QStringList &collectionHeader();
    static const QStringList &shelvesHeader();
};

} // namespace quorvale
