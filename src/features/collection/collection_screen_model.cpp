#include "features/collection/collection_screen_model.h"

#include "app/providers/app_providers.h"
#include "app/startup/app_startup.h"
#include "app/theme/type_scale.h"
#include "core/failure_log.h"
#include "core/failure_text.h"
#include "core/log_categories.h"
#include "data/repositories/shelf_repository.h"
#include "domain/compartment_names.h"
#include "domain/enumeration_labels.h"
#include "domain/sorting/sort_groups.h"
#include "domain/sorting/sorting_engine.h"
#include "l10n/l10n_lookup.h"
#include "l10n/l10n_notifier.h"

#include <QCoroSignal>
#include <QtDebug>

#include <exception>
#include <utility>

namespace quorvale {

namespace {

std::optional<QString> optionalText(const QVariant &value)
{
    return value.isNull() || !value.isValid() ? std::nullopt : std::optional<QString>(value.toString());
}

// The overview figures in their order: id, the view a tap shows (none: the shelves).
struct Figure {
    const char *id;
    std::optional<LibraryView> view;
};
constexpr Figure kFigures[] = {
    {"releases", LibraryView::all}, {"copies", LibraryView::all}, {"vinyl", LibraryView::vinyl},
    {"cd", LibraryView::cd},        {"shelves", std::nullopt},    {"unlocated", LibraryView::unlocated},
};

} // namespace

LocationUndo::LocationUndo(std::shared_ptr<ShelfRepository> shelves, QList<PreviousLocation> previous)
    : _shelves(std::move(shelves)), _previous(std::move(previous))
{
}

void LocationUndo::run()
{
    [](std::shared_ptr<ShelfRepository> shelves, QList<PreviousLocation> previous) -> QCoro::Task<void> {
        try {
            co_await shelves->restoreLocations(std::move(previous));
        } catch (const std::exception &e) {
            logCaught(lcDatabase, QStringLiteral("Putting the copies back"), e);
        }
    }(_shelves, _previous);
}

CollectionScreenModel::CollectionScreenModel(QObject *parent)
    : AppBoundModel(parent), _delegate(CollectionGridTileText::textExtent(TypeScale::standard()))
{
    _debounce.setSingleShot(true);
    _debounce.setInterval(debounceMs);
    connect(&_debounce, &QTimer::timeout, this, [this] {
        const QString trimmed = _searchText.trimmed();
        if (trimmed == _state.filter)
            return;
        _state.filter = trimmed;
        emit filterChanged();
        emit figuresChanged();
        refresh();
    });
    // Texts the model makes (count line, headings, titles) follow the language.
    connect(L10nNotifier::instance(), &L10nNotifier::languageChanged, this, [this] {
        recompute();
        emit stateChanged();
        emit figuresChanged();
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

void CollectionScreenModel::setSearchText(const QString &text)
{
    if (text == _searchText)
        return;
    _searchText = text;
    _debounce.start();
    emit searchTextChanged();
}

void CollectionScreenModel::clearSearch()
{
    _debounce.stop();
    const bool had = !_searchText.isEmpty();
    _searchText.clear();
    if (had)
        emit searchTextChanged();
    emit searchCleared();
    if (!_state.filter.isEmpty()) {
        _state.filter.clear();
        emit filterChanged();
        emit figuresChanged();
        refresh();
    }
}

QString CollectionScreenModel::selectButton() const
{
    // Outside selection mode the result is not looked at.
    switch (_state.selecting() ? _state.selectButton(resultIds()) : CollectionScreenState::SelectButton::Select) {
    case CollectionScreenState::SelectButton::Select:
        return QStringLiteral("select");
    case CollectionScreenState::SelectButton::SelectAll:
        return QStringLiteral("all");
    case CollectionScreenState::SelectButton::DeselectAll:
        return QStringLiteral("none");
    }
    return {};
}

QString CollectionScreenModel::locateTitle() const
{
    const qsizetype count = _state.selected.size();
    return count == 1 ? currentL10n().collectionAssignLocation() : currentL10n().collectionLocationForPressings(count);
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

QVariantList CollectionScreenModel::genreChips() const
{
    QVariantList chips;
    for (const GenreGroup &group : _genreGroups.value_or(QList<GenreGroup>())) {
        const QString state = _state.includeGenres.contains(group.key)   ? QStringLiteral("only")
                              : _state.excludeGenres.contains(group.key) ? QStringLiteral("without")
                                                                         : QStringLiteral("off");
        chips.append(QVariantMap{{QStringLiteral("key"), group.key}, {QStringLiteral("label"), group.label},
                                 {QStringLiteral("state"), state}});
    }
    return chips;
}

QVariantList CollectionScreenModel::figures() const
{
    std::shared_ptr<CollectionStatsStream> stream = _stats.isSet() ? _stats.value() : nullptr;
    const CollectionStats stats = stream && stream->value() ? *stream->value() : CollectionStats();
    const int counts[] = {stats.editions, stats.copies, stats.vinyl, stats.cd, stats.shelves, stats.unlocated};
    const AppLocalizations &l10n = currentL10n();
    const QString labels[] = {l10n.dashboardStatReleases(), l10n.dashboardStatCopies(), l10n.dashboardStatVinyl(),
                              l10n.dashboardStatCds(),      l10n.dashboardStatShelves(), l10n.dashboardStatUnlocated()};
    // No figure stands for a searched or genre-filtered list.
    const std::optional<LibraryView> current =
        _state.filter.isEmpty() && !_state.genreFilter() ? std::optional(_state.view) : std::nullopt;
    QVariantList figures;
    for (std::size_t i = 0; i < std::size(kFigures); ++i) {
        const Figure &figure = kFigures[i];
        const QString id = QString::fromLatin1(figure.id);
        const bool highlighted = current && figure.view == current && id != QLatin1String("copies");
        figures.append(QVariantMap{{QStringLiteral("id"), id},
                                   {QStringLiteral("label"), labels[i]},
                                   {QStringLiteral("count"), counts[i]},
                                   {QStringLiteral("view"), figure.view ? enumName(*figure.view) : QString()},
                                   {QStringLiteral("highlighted"), highlighted}});
    }
    return figures;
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

void CollectionScreenModel::chooseView(const QString &name)
{
    _state.view = parseEnum<LibraryView>(name);
    stateTouched();
}

void CollectionScreenModel::chooseSort(const QString &name, bool descending)
{
    _state.sort = parseEnum<CollectionSort>(name);
    _state.descending = descending;
    stateTouched();
}

void CollectionScreenModel::cycleGenre(const QString &key)
{
    _state.cycleGenre(key);
    emit genresChanged();
    stateTouched();
}

void CollectionScreenModel::clearGenres()
{
    _state.clearGenres();
    emit genresChanged();
    stateTouched();
}

void CollectionScreenModel::showFigure(const QString &view)
{
    _debounce.stop();
    const bool searched = !_state.filter.isEmpty();
    _searchText.clear();
    emit searchTextChanged();
    emit searchCleared();
    _state.showFigure(parseEnum<LibraryView>(view));
    if (searched)
        emit filterChanged();
    emit genresChanged();
    stateTouched();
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
            _shownIndex->insert(_state.shown.at(i).editionId, i);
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
            _resultIds->append(item.editionId);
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
        selectionTouched();
        break;
    case TileAction::Kind::OpenAlbum:
        emit openAlbum(action.id);
        break;
    case TileAction::Kind::DrillRelease:
        stateTouched();
        break;
    }
}

void CollectionScreenModel::longPressTile(const QString &editionId)
{
    _state.longPress(editionId);
    selectionTouched();
}

void CollectionScreenModel::tapArtist(const QString &key)
{
    for (const ArtistGroup &group : _rows.content().artists) {
        if (group.key == key) {
            _state.drillIntoArtist(_rows.content().items.at(group.first).artistDisplay);
            stateTouched();
            return;
        }
    }
}

void CollectionScreenModel::pressSelectButton()
{
    _state.pressSelectButton(resultIds());
    selectionTouched();
}

bool CollectionScreenModel::selectShown()
{
    if (!_state.selectAllKey(resultIds()))
        return false;
    selectionTouched();
    return true;
}

void CollectionScreenModel::endSelection()
{
    _state.endSelection();
    selectionTouched();
}

QStringList CollectionScreenModel::saleIds() const
{
    return _state.saleIds(resultIds());
}

void CollectionScreenModel::locate(const QVariant &compartmentId)
{
    moveSelection(optionalText(compartmentId));
}

QCoro::Task<void> CollectionScreenModel::moveSelection(std::optional<QString> compartmentId)
{
    Providers *const container = providers();
    if (!container || _state.selected.isEmpty())
        co_return;
    QPointer<CollectionScreenModel> self(this);
    std::shared_ptr<ShelfRepository> shelves = container->read(shelfRepositoryProvider);
    // The shelves are watched from now on, so their names are known when the move ends.
    const std::shared_ptr<ShelvesStream> shelfList = container->read(shelvesProvider);
    QList<PreviousLocation> previous = co_await shelves->moveEditions(_state.selected.ids(), compartmentId);
    if (compartmentId)
        co_await shelves->rememberCompartment(compartmentId);
    if (shelfList->emissions() == 0)
        co_await qCoro(shelfList.get(), &LiveStreamBase::updated);
    if (!self)
        co_return;
    const qsizetype moved = std::count_if(previous.cbegin(), previous.cend(), [&](const PreviousLocation &p) {
        return p.compartmentId != compartmentId;
    });
    const QString message = currentL10n().collectionMovedCopies(moved, destinationOf(compartmentId));
    _state.endSelection();
    selectionTouched();
    LocationUndo *undo = moved > 0 ? new LocationUndo(shelves, std::move(previous)) : nullptr;
    emit located(message, undo);
}

QString CollectionScreenModel::destinationOf(const std::optional<QString> &compartmentId) const
{
    if (!compartmentId)
        return currentL10n().collectionMovedNoLocation();
    Providers *const container = providers();
    const std::shared_ptr<ShelvesStream> stream = container ? container->read(shelvesProvider) : nullptr;
    if (stream && stream->value()) {
        for (const ShelfWithStats &shelf : *stream->value()) {
            for (const CompartmentStats &compartment : shelf.compartments) {
                if (compartment.compartment.id == *compartmentId)
                    return shelf.shelf.name + QStringLiteral(" · ") + compartmentDisplayName(compartment.compartment.name);
            }
        }
    }
    return currentL10n().collectionMovedCompartment();
}

// --- following the providers -------------------------------------------------------------------------

void CollectionScreenModel::stateTouched()
{
    emit stateChanged();
    emit figuresChanged();
    refresh();
}

void CollectionScreenModel::selectionTouched()
{
    ++_selectionRevision;
    emit selectionChanged();
}

int CollectionScreenModel::selectionMark(const QString &editionId) const
{
    return _state.selecting() ? int(_state.selected.contains(editionId)) : -1;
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
    return stream && stream->emissions() > 0 && _itemsTaken == stream->emissions() && !_debounce.isActive()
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
        emit genresChanged();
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
        _statsConnection = connect(stream.get(), &LiveStreamBase::updated, this, &CollectionScreenModel::figuresChanged);
    emit figuresChanged();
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
    selectionTouched();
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
