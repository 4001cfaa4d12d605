#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace quorvale {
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

} // namespace quorvale::bench
