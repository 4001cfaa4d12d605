#pragma once

#include "features/collection/collection_content.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace quorvale {

// What the collection browser lists, as the rows of one scrolling list: the count line, then the
// artists overview's rows, or the tiles (a row of covers per grid row, one entry per list row)
// under the genre sections' headings. Rows are built lazily by index from the content.
class CollectionRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { KindRole = Qt::UserRole + 1, TextRole, CountRole, TilesRole, ArtistRole };
    enum class Kind { Count, Section, Tiles, Artist };

    // One page of content to list.
    struct Content {
        qsizetype entryCount = 0;
        QList<CollectionItem> items;  // the result (the artists overview's rows point into it)
        QList<ArtistGroup> artists;   // the artists overview, when shown
        bool showsArtists = false;
        TileList tiles;               // the tiles otherwise
        QList<TileSection> sections;  // headed runs of tiles; empty: one block without heading

        bool operator==(const Content &) const = default;
    };

    explicit CollectionRowsModel(QObject *parent = nullptr);

    // Replaces what is listed; rows that stay keep their place, so the list keeps its position.
    // The same content again changes nothing.
    void setContent(Content content);
    // Tiles per row: the grid's columns, 1 for the list.
    void setTilesPerRow(int tilesPerRow);
    void setEntryCountText(const QString &text);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const Content &content() const { return _content; }
    Kind kindAt(int row) const { return _rows.at(std::size_t(row)).kind; }

    // A tile's values as QML reads them. (Selection marks are asked of the screen's model, so a
    // selection never rebuilds the tiles.)
    static QVariantMap tileOf(const CollectionItem &item);
    // The list tile's details line: year, label and catalogue number, each when present.
    static QString detailsOf(const CollectionItem &item);

private:
    struct Row {
        Kind kind;
        qsizetype first = 0; // tiles or artist group index, section index for headings
        qsizetype count = 0;
    };

    std::vector<Row> buildRows() const;
    void replaceRows(std::vector<Row> rows);

    Content _content;
    std::vector<Row> _rows;
    int _tilesPerRow = 1;
    QString _countText;
};

} // namespace quorvale
