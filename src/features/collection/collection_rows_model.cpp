/*
 * Flattens the collection's content into one list of rows for a view: a count row first, then
 * either artists or tiles packed several to a row, with a heading row before each section. A row
 * stores only its kind, a start index and a count; data() looks the rest up in the content when
 * asked, so rows must be rebuilt whenever the content or the number of tiles per row changes. Both
 * setters do this through buildRows and replaceRows.
 */
#include "features/collection/collection_rows_model.h"

#include "domain/enumerations.h"

#include <algorithm>

namespace quorvale {

CollectionRowsModel::CollectionRowsModel(QObject *parent) : QAbstractListModel(parent) {}

void CollectionRowsModel::setContent(Content content)
{
    // Equal content is skipped only once rows exist, so a first content that equals the default
    // one still produces its count row.
    if (content == _content && !_rows.empty())
        return;
    _content = std::move(content);
    replaceRows(buildRows());
}

void CollectionRowsModel::setTilesPerRow(int tilesPerRow)
{
    // At least one, because buildRows steps by this number and would never finish with 0.
    tilesPerRow = std::max(1, tilesPerRow);
    if (tilesPerRow == _tilesPerRow)
        return;
    _tilesPerRow = tilesPerRow;
    replaceRows(buildRows());
}

void CollectionRowsModel::setEntryCountText(const QString &text)
{
    if (text == _countText)
        return;
    _countText = text;
    // The count row is always the first, so a new text touches one role of one row and needs no
    // rebuild.
    if (!_rows.empty() && _rows.front().kind == Kind::Count)
        emit dataChanged(index(0), index(0), {TextRole});
}

std::vector<CollectionRowsModel::Row> CollectionRowsModel::buildRows() const
{
    // What a row's start index refers to depends on its kind: the artist groups, the sections, or
    // the tiles. The count is the number of entries, except in a tile row, where it is the number
    // of tiles it holds.
    std::vector<Row> rows;
    rows.push_back({Kind::Count, 0, _content.entryCount});
    if (_content.showsArtists) {
        for (qsizetype i = 0; i < _content.artists.size(); ++i)
            rows.push_back({Kind::Artist, i, _content.artists.at(i).count});
        return rows;
    }
    // Cuts a run of tiles into rows, the last taking what is left: from start 5 with 7 tiles and 3
    // per row come rows at 5, 8 and 11 holding 3, 3 and 1. Each section is cut on its own, so no
    // row mixes tiles of two sections.
    const auto addTiles = [&](qsizetype start, qsizetype count) {
        for (qsizetype at = start; at < start + count; at += _tilesPerRow)
            rows.push_back({Kind::Tiles, at, std::min<qsizetype>(_tilesPerRow, start + count - at)});
    };
    if (_content.sections.isEmpty()) {
        addTiles(0, _content.tiles.size());
        return rows;
    }
    for (qsizetype s = 0; s < _content.sections.size(); ++s) {
        const TileSection &section = _content.sections.at(s);
        rows.push_back({Kind::Section, s, section.count});
        addTiles(section.start, section.count);
    }
    return rows;
}

// Adds or removes rows only at the end and reports the ones in common as changed, so a view can
// keep its position, which a model reset would lose. Going from 10 rows to 7 removes rows 7 to 9
// and then reports 0 to 6.
void CollectionRowsModel::replaceRows(std::vector<Row> rows)
{
    const int before = int(_rows.size());
    const int after = int(rows.size());
    if (after > before) {
        // Qt needs the announcement before the row count changes and the closing call after, so
        // the swap sits between the two.
        beginInsertRows({}, before, after - 1);
        _rows = std::move(rows);
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows({}, after, before - 1);
        _rows = std::move(rows);
        endRemoveRows();
    } else {
        _rows = std::move(rows);
    }
    const int common = std::min(before, after);
    if (common > 0)
        emit dataChanged(index(0), index(common - 1));
}

int CollectionRowsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is one of the rows, and rows have no children.
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant CollectionRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(_rows.size()))
        return {};
    const Row &row = _rows.at(std::size_t(index.row()));
    switch (role) {
    case KindRole:
        switch (row.kind) {
        case Kind::Count:
            return QStringLiteral("count");
        case Kind::Section:
            return QStringLiteral("section");
        case Kind::Tiles:
            return QStringLiteral("tiles");
        case Kind::Artist:
            return QStringLiteral("artist");
        }
        return {};
    case TextRole:
        if (row.kind == Kind::Count)
            return _countText;
        if (row.kind == Kind::Section)
            return _content.sections.at(row.first).label;
        return {};
    case CountRole:
        return int(row.count);
    case TilesRole: {
        if (row.kind != Kind::Tiles)
            return {};
        QVariantList tiles;
        // The index counts tiles, not entries; the tile list translates it to the entry's place.
        for (qsizetype i = row.first; i < row.first + row.count; ++i)
            tiles.append(tileOf(_content.tiles.at(i)));
        return tiles;
    }
    case ArtistRole: {
        if (row.kind != Kind::Artist)
            return {};
        const ArtistGroup &group = _content.artists.at(row.first);
        // The group's index points into the list the groups were made from, so items must be that
        // same list. Artist line and cover come from its first entry, since the key is only the
        // folded name.
        const CollectionItem &first = _content.items.at(group.first);
        return QVariantMap{{QStringLiteral("key"), group.key},
                           {QStringLiteral("artist"), first.artistDisplay()},
                           {QStringLiteral("cover"), first.coverHash().value_or(QString())},
                           {QStringLiteral("seed"), first.title()},
                           {QStringLiteral("releases"), int(group.count)}};
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> CollectionRowsModel::roleNames() const
{
    return {{KindRole, "kind"}, {TextRole, "text"}, {CountRole, "count"}, {TilesRole, "tiles"}, {ArtistRole, "artist"}};
}

QString CollectionRowsModel::detailsOf(const CollectionItem &item)
{
    QStringList parts;
    // The original year wins over the edition's own year, here and in tileOf, so both show the
    // same one. Parts that are missing are left out along with their separator.
    if (const std::optional<int> year = item.originalYear() ? item.originalYear() : item.year())
        parts.append(QString::number(*year));
    if (item.label() && !item.label()->isEmpty())
        parts.append(*item.label());
    if (item.catalogNumber() && !item.catalogNumber()->isEmpty())
        parts.append(*item.catalogNumber());
    return parts.join(QStringLiteral(" · "));
}

QVariantMap CollectionRowsModel::tileOf(const CollectionItem &item)
{
    const std::optional<int> year = item.originalYear() ? item.originalYear() : item.year();
    // Optional values become empty strings, so every tile carries the same keys.
    return {{QStringLiteral("editionId"), item.editionId()},
            {QStringLiteral("releaseId"), item.releaseId()},
            {QStringLiteral("title"), item.title()},
            {QStringLiteral("artist"), item.artistDisplay()},
            {QStringLiteral("media"), enumName(item.mediaType())},
            {QStringLiteral("format"), enumName(item.format())},
            {QStringLiteral("copies"), item.copyCount()},
            {QStringLiteral("year"), year ? QString::number(*year) : QString()},
            {QStringLiteral("details"), detailsOf(item)},
            {QStringLiteral("location"), item.location().value_or(QString())},
            {QStringLiteral("cover"), item.coverHash().value_or(QString())}};
}

} // namespace quorvale
