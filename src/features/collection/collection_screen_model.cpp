#include "features/collection/collection_screen_model.h"

#include "app/providers/app_providers.h"
#include "app/startup/app_startup.h"
#include "app/theme/type_scale.h"
#include "core/failure_text.h"
#include "domain/enumeration_labels.h"
#include "domain/sorting/sort_groups.h"
#include "domain/sorting/sorting_engine.h"
#include "l10n/l10n_lookup.h"
#include "l10n/l10n_notifier.h"

#include <QtDebug>

#include <utility>

namespace quorvale {

namespace {

std::optional<QString> optionalText(const QVariant &value)
{
    return value.isNull() || !value.isValid() ? std::nullopt : std::optional<QString>(value.toString());
}

} // namespace

CollectionScreenModel::CollectionScreenModel(QObject *parent)
    : AppBoundModel(parent), _delegate(CollectionGridTileText::textExtent(TypeScale::standard()))
{
    // Texts the model makes (count line, headings, titles) follow the language.
    connect(L10nNotifier::instance(), &L10nNotifier::languageChanged, this, [this] {
        recompute();
        emit stateChanged();
        _overview.update();
    });
    _layout = _delegate.getLayout(0);
}

CollectionScreenModel::~CollectionScreenModel() = default;

void CollectionScreenModel::bind()
{
    for (auto *connection : {&_itemsConnection, &_previewConnection, &_searchConnection, &_groupsConnection, &_statsConnection})
        disconnect(*connection);
    _items.reset();
    _search.reset();
    _groups.reset();
    _stats.reset();
    _placements.reset();
    _engine.reset();
    _result.reset();
    reshapeResult();
    Providers *const container = providers();
    if (!container)
        return;
    _desktop = *container->read(desktopOsProvider);
    _followsRest = false;
    // A genre filter needs its groups for the list itself.
    if (_state.genreFilter())
        followRest();
    refresh();
    emit appChanged();
    emit changed();
}

void CollectionScreenModel::followRest()
{
    Providers *const container = providers();
    if (!container || std::exchange(_followsRest, true))
        return;
    _stats.set(container, collectionStatsProvider, this, [this] { followStats(); });
    followStats();
    _groups.set(container, collectionGenreGroupsProvider, this, [this] { followGroups(); });
    followGroups();
}

void CollectionScreenModel::setRouteView(const QVariant &view)
{
    const std::optional<QString> value = optionalText(view);
    const bool first = !_routeView.isValid();
    _routeView = value ? QVariant(*value) : QVariant(QStringLiteral(""));
    const LibraryView before = _state.view;
    const bool wasDrilled = _state.drilled();
    _state.routeView(value);
    emit routeViewChanged();
    if (first || before != _state.view || wasDrilled != _state.drilled())
        stateTouched();
}

void CollectionScreenModel::setGrid(bool grid)
{
    if (grid == _state.grid)
        return;
    _state.grid = grid;
    _rows.setTilesPerRow(_state.grid ? _layout.columns : 1);
    emit stateChanged();
}

QString CollectionScreenModel::title() const
{
    if (_state.artistNorm)
        return _state.artistLine && !_state.artistLine->isEmpty() ? *_state.artistLine : currentL10n().collectionGroupUnknown();
    if (_state.releaseId)
        return currentL10n().collectionTitlePressings();
    return currentL10n().collectionTitle();
}

QString CollectionScreenModel::contentState() const
{
    if (!_error.isEmpty() && !_result)
        return QStringLiteral("error");
    if (!_result || (_partial && (_result->isEmpty() || !tilesInListOrder())))
        return QStringLiteral("loading");
    if (!_result->isEmpty())
        return QStringLiteral("list");
    if (!_state.filter.isEmpty())
        return QStringLiteral("searchEmpty");
    return _state.view != LibraryView::all || _state.genreFilter() ? QStringLiteral("noEntries")
                                                                    : QStringLiteral("emptyCollection");
}

void CollectionScreenModel::setAvailableWidth(double width)
{
    if (width == _availableWidth)
        return;
    _availableWidth = width;
    _layout = _delegate.getLayout(width);
    _rows.setTilesPerRow(_state.grid ? _layout.columns : 1);
    emit layoutChanged();
}

// --- operations ------------------------------------------------------------------------------------

void CollectionScreenModel::searchApplied()
{
    _overview.update();
    refresh();
}

void CollectionScreenModel::endDrillDown()
{
    _state.clearDrillDown();
    stateTouched();
}

const CollectionItem *CollectionScreenModel::shownItem(const QString &editionId) const
{
    if (!_shownIndex) {
        _shownIndex.emplace();
        _shownIndex->reserve(_state.shown.size());
        for (qsizetype i = 0; i < _state.shown.size(); ++i)
            _shownIndex->insert(_state.shown.at(i).editionId(), i);
    }
    const qsizetype at = _shownIndex->value(editionId, -1);
    return at < 0 ? nullptr : &_state.shown.at(at);
}

void CollectionScreenModel::reshapeResult()
{
    ++_resultShape;
    _resultIds.reset();
}

const QStringList &CollectionScreenModel::resultIds() const
{
    static const QStringList none;
    if (resultEmpty())
        return none;
    if (!_resultIds) {
        _resultIds.emplace();
        _resultIds->reserve(_result->size());
        for (const CollectionItem &item : *_result)
            _resultIds->append(item.editionId());
    }
    return *_resultIds;
}

void CollectionScreenModel::tapTile(const QString &editionId)
{
    const CollectionItem *item = shownItem(editionId);
    if (!item)
        return;
    const TileAction action = _state.tap(*item);
    switch (action.kind) {
    case TileAction::Kind::Toggle:
        _selection.touched();
        break;
    case TileAction::Kind::OpenAlbum:
        emit openAlbum(action.id);
        break;
    case TileAction::Kind::DrillRelease:
        stateTouched();
        break;
    }
}

void CollectionScreenModel::tapArtist(const QString &key)
{
    for (const ArtistGroup &group : _rows.content().artists) {
        if (group.key == key) {
            _state.drillIntoArtist(_rows.content().items.at(group.first).artistDisplay());
            stateTouched();
            return;
        }
    }
}

// --- following the providers -------------------------------------------------------------------------

void CollectionScreenModel::stateTouched()
{
    emit stateChanged();
    emit _filter.changed();
    _overview.update();
    refresh();
}

void CollectionScreenModel::refresh()
{
    Providers *const container = providers();
    if (!container)
        return;
    // While new search hits load, the previous ones stand in.
    std::optional<QStringList> hits;
    if (_state.filter.isEmpty()) {
        disconnect(_searchConnection);
        _search.reset();
    } else {
        _search.set(container, searchResultsProvider(_state.filter), this, [this] { refresh(); });
        disconnect(_searchConnection);
        const std::shared_ptr<AsyncValue<QStringList>> found = _search.value();
        if (found && found->loading())
            _searchConnection = connect(found.get(), &AsyncValueBase::settled, this, [this] { refresh(); });
        else if (found && found->value())
            hits = *found->value();
    }
    const CollectionQuery query = _state.queryWith(hits, _genreGroups);
    if (query != _query || !_items.isSet()) {
        _query = query;
        _items.set(container, collectionItemsProvider(query), this, [this] { followItems(); });
        followItems();
    }
    if (_state.sort == CollectionSort::genre) {
        _placements.set(container, editionPlacementProvider, this, [this] { followPlacements(); });
        _engine.set(container, sortingEngineProvider, this, [this] { followPlacements(); });
    } else {
        _placements.reset();
        _engine.reset();
    }
    recompute();
}

bool CollectionScreenModel::tilesInListOrder() const
{
    return !_state.artistsOverview() && !_state.albumsOverview() && _state.sort != CollectionSort::genre;
}

void CollectionScreenModel::followItems()
{
    disconnect(_itemsConnection);
    disconnect(_previewConnection);
    const std::shared_ptr<CollectionItemsStream> stream = _items.value();
    if (!stream)
        return;
    const auto take = [this] {
        takeItems();
        recompute();
    };
    _itemsConnection = connect(stream.get(), &LiveStreamBase::updated, this, take);
    _previewConnection = connect(stream.get(), &LiveStreamBase::previewed, this, take);
    if (stream->emissions() > 0 || stream->preview())
        takeItems();
}

bool CollectionScreenModel::isSettled() const
{
    const std::shared_ptr<CollectionItemsStream> stream = _items.isSet() ? _items.value() : nullptr;
    const std::shared_ptr<AsyncValue<QStringList>> found = _search.isSet() ? _search.value() : nullptr;
    return stream && stream->emissions() > 0 && _itemsTaken == stream->emissions() && !_filter.searchPending()
        && (!found || !found->loading()) && _genreGroups.has_value();
}

void CollectionScreenModel::takeItems()
{
    const std::shared_ptr<CollectionItemsStream> stream = _items.value();
    if (!stream)
        return;
    _itemsTaken = stream->emissions();
    // The figures and the genre bar are read once the list's first screenful is on its way: at the
    // start they would otherwise take the database before it.
    followRest();
    // Until the first whole list, its first page stands in where the tiles follow the list's own
    // order; grouped views wait for the whole.
    if (stream->emissions() == 0 && stream->preview() && tilesInListOrder()) {
        _result = stream->preview();
        reshapeResult();
        _partial = true;
        _error.clear();
        return;
    }
    const bool hadPage = std::exchange(_partial, false);
    if (const std::optional<QList<CollectionItem>> &list = stream->value()) {
        // A list equal to the one held (a write to something no entry shows) keeps the one held:
        // everything built from it is then known to be unchanged without another comparison.
        const ListChange change = _result && !hadPage ? compareLists(*_result, *list) : ListChange::Whole;
        if (change != ListChange::None)
            _result = list;
        if (change == ListChange::Whole)
            reshapeResult();
        _error.clear();
    } else if (stream->error()) {
        _result.reset();
        reshapeResult();
        _error = failureText(stream->error());
    } else if (hadPage) {
        _result.reset(); // a first page taken before is no list (the view now groups the whole)
        reshapeResult();
    }
}

void CollectionScreenModel::followGroups()
{
    disconnect(_groupsConnection);
    const std::shared_ptr<AsyncValue<QList<GenreGroup>>> groups = _groups.value();
    const auto take = [this] {
        const std::shared_ptr<AsyncValue<QList<GenreGroup>>> current = _groups.value();
        if (!current || current->loading())
            return;
        // A failed read keeps the genre bar hidden, as while loading.
        _genreGroups = current->value();
        _filter.showGenres(_genreGroups);
        refresh();
    };
    if (groups && groups->loading())
        _groupsConnection = connect(groups.get(), &AsyncValueBase::settled, this, take);
    else
        take();
}

void CollectionScreenModel::followStats()
{
    disconnect(_statsConnection);
    const std::shared_ptr<CollectionStatsStream> stream = _stats.value();
    if (stream)
        _statsConnection = connect(stream.get(), &LiveStreamBase::updated, &_overview, &CollectionOverviewModel::update);
    _overview.update();
}

void CollectionScreenModel::followPlacements()
{
    recompute();
}

void CollectionScreenModel::recompute()
{
    CollectionRowsModel::Content content;
    if (_result && _partial) {
        // A first page: shown, but neither counted nor selectable as the result.
        if (tilesInListOrder())
            content.tiles = *_result;
    } else if (_result) {
        const QList<CollectionItem> &items = *_result;
        content.entryCount = items.size();
        content.items = items;
        if (_state.artistsOverview()) {
            content.showsArtists = true;
            if (!_keptArtists || _keptArtists->shape != _resultShape)
                _keptArtists = KeptArtists{_resultShape, groupByArtist(items, _artistKeys)};
            content.artists = _keptArtists->groups;
        } else {
            const bool firsts = _state.albumsOverview();
            _state.shown = firsts ? TileList(items, _firsts.of(items, _resultShape)) : TileList(items);
            // The same editions in the same places: where each stands is known still.
            if (const std::pair<int, bool> from{_resultShape, firsts}; from != _shownFrom) {
                _shownFrom = from;
                _shownIndex.reset();
            }
            content.tiles = _state.shown;
            if (_state.sort == CollectionSort::genre)
                content.sections = sectionsOf(content.tiles);
        }
    }
    _rows.setEntryCountText(_partial ? QString() : currentL10n().collectionEntryCount(content.entryCount));
    _rows.setContent(std::move(content));
    emit contentChanged();
    _selection.touched();
}

QList<TileSection> CollectionScreenModel::sectionsOf(TileList &tiles)
{
    std::shared_ptr<const EditionPlacements> placements = _placements.isSet() ? _placements.value() : nullptr;
    std::shared_ptr<const SortingEngine> engine = _engine.isSet() ? _engine.value() : nullptr;
    if (placements != _placementsSeen) {
        _placementsSeen = placements;
        _placementOrder = placements ? std::make_unique<PlacementOrder>(*placements) : nullptr;
    }
    const QString &localeName = currentL10n().localeName();
    const auto samePlaces = [](const std::optional<QList<qsizetype>> &a, const std::optional<QList<qsizetype>> &b) {
        return a.has_value() == b.has_value() && (!a || a->isSharedWith(*b));
    };
    const KeptSections *kept = _keptSections ? &*_keptSections : nullptr;
    if (kept && kept->shape == _resultShape && samePlaces(kept->from, tiles.places()) && kept->placements == placements
        && kept->engine == engine && kept->descending == _state.descending && kept->localeName == localeName) {
        tiles = TileList(tiles.items(), kept->places);
        return kept->sections;
    }
    std::function<QString(const QString &)> labelOf;
    if (engine)
        labelOf = [engine](const QString &group) { return SortGroups::label(group, engine->classifier()); };
    GenreSections made = genreSections(tiles, _placementOrder.get(), _state.descending, labelOf, currentL10n().collectionGroupOther());
    _keptSections = KeptSections{_resultShape, tiles.places(), placements, engine, _state.descending, localeName,
                                 made.tiles.places().value_or(QList<qsizetype>()), made.sections};
    tiles = std::move(made.tiles);
    return std::move(made.sections);
}

} // namespace quorvale
