#include "features/collection/collection_screen_state.h"

#include "core/normalize.h"

namespace quorvale {

namespace {

QStringList spellingsOf(const QString &key, const QList<GenreGroup> &groups)
{
    for (const GenreGroup &group : groups) {
        if (group.key == key)
            return group.spellings;
    }
    // A group that no longer exists matches nothing when included and is ignored when excluded.
    return {};
}

QList<QStringList> spellingsOf(const QStringList &keys, const QList<GenreGroup> &groups)
{
    QList<QStringList> lists;
    for (const QString &key : keys)
        lists.append(spellingsOf(key, groups));
    return lists;
}

} // namespace

void CollectionScreenState::routeView(const std::optional<QString> &value)
{
    if (!_viewSet) {
        _viewSet = true;
        view = parseEnum<LibraryView>(value.value_or(QString()));
    } else if (value && value != _routeView) {
        view = parseEnum<LibraryView>(*value);
        clearDrillDown();
    }
    _routeView = value;
}

CollectionQuery CollectionScreenState::queryWith(const std::optional<QStringList> &hits,
                                                 const std::optional<QList<GenreGroup>> &groups)
{
    CollectionQuery query;
    query.view = queryViewOf(view);
    query.sort = sort;
    query.descending = descending;
    if (!filter.isEmpty()) {
        const QStringList ids = hits ? *hits : lastResultIds.value_or(QStringList());
        lastResultIds = ids;
        query.ids = ids;
    }
    query.releaseId = releaseId;
    query.artistNorm = artistNorm;
    const QList<GenreGroup> known = groups.value_or(QList<GenreGroup>());
    query.includeGenres = spellingsOf(includeGenres, known);
    query.excludeGenres = spellingsOf(excludeGenres, known);
    return query;
}

void CollectionScreenState::cycleGenre(const QString &key)
{
    if (includeGenres.removeOne(key))
        excludeGenres.append(key);
    else if (!excludeGenres.removeOne(key))
        includeGenres.append(key);
}

void CollectionScreenState::clearGenres()
{
    includeGenres.clear();
    excludeGenres.clear();
}

void CollectionScreenState::showFigure(LibraryView figure)
{
    filter.clear();
    view = figure;
    clearGenres();
    clearDrillDown();
}

void CollectionScreenState::drillIntoArtist(const QString &line)
{
    artistNorm = line.isEmpty() ? QString() : normalizeName(line);
    artistLine = line;
}

void CollectionScreenState::drillIntoRelease(const QString &id)
{
    releaseId = id;
}

void CollectionScreenState::clearDrillDown()
{
    artistNorm.reset();
    artistLine.reset();
    releaseId.reset();
}

TileAction CollectionScreenState::tap(const CollectionItem &item)
{
    if (selecting()) {
        selected.toggle(item.editionId());
        return {TileAction::Kind::Toggle, item.editionId()};
    }
    if (albumsOverview() && item.releaseEditions() > 1) {
        drillIntoRelease(item.releaseId());
        return {TileAction::Kind::DrillRelease, item.releaseId()};
    }
    return {TileAction::Kind::OpenAlbum, item.editionId()};
}

void CollectionScreenState::longPress(const QString &editionId)
{
    selected.toggle(editionId);
}

CollectionScreenState::SelectButton CollectionScreenState::selectButton(const QStringList &resultIds) const
{
    if (!selecting())
        return SelectButton::Select;
    return selected.containsAll(resultIds) ? SelectButton::DeselectAll : SelectButton::SelectAll;
}

void CollectionScreenState::pressSelectButton(const QStringList &resultIds)
{
    switch (selectButton(resultIds)) {
    case SelectButton::Select:
        selectMode = true;
        break;
    case SelectButton::SelectAll:
        selected.add(resultIds);
        break;
    case SelectButton::DeselectAll:
        // The mode stays on with nothing selected.
        selected.remove(resultIds);
        selectMode = true;
        break;
    }
}

bool CollectionScreenState::selectAllKey(const QStringList &resultIds)
{
    if (artistsOverview()) {
        if (resultIds.isEmpty())
            return false;
        selected.add(resultIds);
        return true;
    }
    if (shown.isEmpty())
        return false;
    QStringList ids;
    ids.reserve(shown.size());
    for (const CollectionItem &item : std::as_const(shown))
        ids.append(item.editionId());
    selected.add(ids);
    return true;
}

bool CollectionScreenState::escapeKey()
{
    if (!selecting())
        return false;
    endSelection();
    return true;
}

void CollectionScreenState::endSelection()
{
    selected.clear();
    selectMode = false;
}

QStringList CollectionScreenState::saleIds(const QStringList &resultIds) const
{
    return selecting() ? selected.ids() : resultIds;
}

} // namespace quorvale
