#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

#include "data/repositories/catalogue_additions.h"

namespace quorvale {
class CollectionRepository;
class AppDatabase;
class DatabaseConnection;
}

namespace quorvale::bench {

// What one synthetic collection holds; the same size and seed always give the same rows.
struct SyntheticCollection {
    int copies = 0;
    int editions = 0;
    int releases = 0;
    int artists = 0;
    int tracks = 0;
    int images = 0;
    int shelves = 0;
    int compartments = 0;
    // Words that occur in titles and names, for queries that find something.
    QStringList vocabulary;
};

// Fills an empty database with a record collection of `copies` copies: artists, releases with
// their credits, editions (about nine for ten copies), eight tracks and one image per edition,
// shelves with compartments holding most copies, and the search index. Everything is written
// through the typed table layer in one transaction on the given connection.
SyntheticCollection fillSyntheticCollection(DatabaseConnection &connection, int copies, std::uint32_t seed = 20240601);

// Gives every synchronised row the history the change recorder leaves when it creates a row: one
// change-log entry with all its columns and one field clock per column, stamped in creation order
// by `device`, and the highest stamp kept beside them as the recorder keeps it. Returns the number
// of field clocks.
qint64 addRecordedHistory(DatabaseConnection &connection, const QString &device);

// The n-th release a catalogue could deliver: its own Discogs release id, credits with artist ids,
// eight tracks, a barcode and catalogue number; every third shares a master id with its neighbour.
MetadataRelease syntheticRelease(int n, std::uint32_t seed = 20240601);

// What addThroughRepository hands over with the n-th release: the copy (when placed, nine in ten
// go into a compartment of `made`) and its one cover.
struct SyntheticAddition {
    CopyDraft draft;
    StoredImage cover;
};
SyntheticAddition syntheticAddition(const SyntheticCollection &made, int n, std::uint32_t seed = 20240601, bool placed = true);

// Adds `count` synthetic releases (numbers firstIndex on) the way the application does, through
// CollectionRepository::addToCollection, each with one cover and, when placed, most in a
// compartment of `made`. Waits for each addition.
QList<AddedCopy> addThroughRepository(CollectionRepository &repository, const SyntheticCollection &made, int count,
                                      int firstIndex = 0, std::uint32_t seed = 20240601, bool placed = true);

// A synthetic collection of `copies` copies in a database file of its own, built on first use and
// kept for the rest of the program, so every benchmark of one size reads the same file.
struct SyntheticDatabase {
    QTemporaryDir dir;
    std::shared_ptr<AppDatabase> db;
    SyntheticCollection made;

    QString path() const { return dir.filePath(QStringLiteral("bench.sqlite")); }
};
SyntheticDatabase &syntheticDatabase(int copies);

} // namespace quorvale::bench
