#pragma once

#include "app/providers/async_value.h"
#include "app/providers/collection_providers.h"
#include "app/providers/provider_watch.h"
#include "app/startup/app_bound_model.h"
#include "data/repositories/previous_location.h"
#include "features/collection/collection_rows_model.h"
#include "features/collection/collection_screen_state.h"
#include "features/collection/cover_grid_delegate.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <utility>

namespace quorvale {

class ShelfRepository;
class SortingEngine;

// Puts the copies of a location change back where they stood; offered by the snack bar that
// reports the change, which may outlive the screen.
class LocationUndo : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

public:
    LocationUndo(std::shared_ptr<ShelfRepository> shelves, QList<PreviousLocation> previous);

    Q_INVOKABLE void run();

private:
    std::shared_ptr<ShelfRepository> _shelves;
    QList<PreviousLocation> _previous;
};

// The collection browser: the state of the screen (CollectionScreenState), the query it derives
// from it and the providers it reads, and what the list shows of the result. Search text reaches
// the query 150 ms after the last change. QML:
//   CollectionScreenModel { app: App; routeView: screen.routeArgs.view; availableWidth: list.width }
class CollectionScreenModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant routeView READ routeView WRITE setRouteView NOTIFY routeViewChanged)
    Q_PROPERTY(bool desktop READ desktop NOTIFY appChanged)
    Q_PROPERTY(QString view READ view NOTIFY stateChanged)
    Q_PROPERTY(QString sort READ sort NOTIFY stateChanged)
    Q_PROPERTY(bool descending READ descending NOTIFY stateChanged)
    Q_PROPERTY(bool grid READ grid WRITE setGrid NOTIFY stateChanged)
    Q_PROPERTY(bool drilled READ drilled NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(bool genreFilter READ genreFilter NOTIFY stateChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString filter READ filter NOTIFY filterChanged)
    Q_PROPERTY(bool selecting READ selecting NOTIFY selectionChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    // Changes with every change of the selection; bindings that ask `selectionMark` read it.
    Q_PROPERTY(int selectionRevision READ selectionRevision NOTIFY selectionChanged)
    Q_PROPERTY(QString selectButton READ selectButton NOTIFY selectionChanged)
    Q_PROPERTY(QString locateTitle READ locateTitle NOTIFY selectionChanged)
    Q_PROPERTY(QString contentState READ contentState NOTIFY contentChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY contentChanged)
    Q_PROPERTY(bool resultEmpty READ resultEmpty NOTIFY contentChanged)
    Q_PROPERTY(bool canSelectShown READ canSelectShown NOTIFY contentChanged)
    Q_PROPERTY(quorvale::CollectionRowsModel *rows READ rows CONSTANT)
    Q_PROPERTY(QVariantList genreChips READ genreChips NOTIFY genresChanged)
    Q_PROPERTY(QVariantList figures READ figures NOTIFY figuresChanged)
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY layoutChanged)
    Q_PROPERTY(int columns READ columns NOTIFY layoutChanged)
    Q_PROPERTY(double tileWidth READ tileWidth NOTIFY layoutChanged)
    Q_PROPERTY(double tileHeight READ tileHeight NOTIFY layoutChanged)
    Q_PROPERTY(double rowStride READ rowStride NOTIFY layoutChanged)
    Q_PROPERTY(double columnStride READ columnStride NOTIFY layoutChanged)

public:
    static constexpr int debounceMs = 150;

    explicit CollectionScreenModel(QObject *parent = nullptr);
    ~CollectionScreenModel() override;

    QVariant routeView() const { return _routeView; }
    void setRouteView(const QVariant &view);

    bool desktop() const { return _desktop; }
    QString view() const { return enumName(_state.view); }
    QString sort() const { return enumName(_state.sort); }
    bool descending() const { return _state.descending; }
    bool grid() const { return _state.grid; }
    void setGrid(bool grid);
    bool drilled() const { return _state.drilled(); }
    QString title() const;
    bool genreFilter() const { return _state.genreFilter(); }
    QString searchText() const { return _searchText; }
    void setSearchText(const QString &text);
    QString filter() const { return _state.filter; }
    bool selecting() const { return _state.selecting(); }
    int selectedCount() const { return int(_state.selected.size()); }
    int selectionRevision() const { return _selectionRevision; }
    // A tile's mark: -1 outside selection mode, else 1 for a selected edition and 0 for another.
    Q_INVOKABLE int selectionMark(const QString &editionId) const;
    QString selectButton() const;
    QString locateTitle() const;
    QString contentState() const;
    QString errorText() const { return _error; }
    bool resultEmpty() const { return !_result || _partial || _result->isEmpty(); }
    // Whether the select-all key has anything to select.
    bool canSelectShown() const
    {
        return _state.artistsOverview() ? !resultEmpty() : !_partial && !_state.shown.isEmpty();
    }
    CollectionRowsModel *rows() { return &_rows; }
    QVariantList genreChips() const;
    QVariantList figures() const;
    double availableWidth() const { return _availableWidth; }
    void setAvailableWidth(double width);
    int columns() const { return _layout.columns; }
    double tileWidth() const { return _layout.tileWidth; }
    double tileHeight() const { return _layout.tileHeight; }
    double rowStride() const { return _layout.rowStride; }
    double columnStride() const { return _layout.columnStride; }

    // The screen's operations, each followed by a new query and content.
    Q_INVOKABLE void chooseView(const QString &name);
    Q_INVOKABLE void chooseSort(const QString &name, bool descending);
    Q_INVOKABLE void cycleGenre(const QString &key);
    Q_INVOKABLE void clearGenres();
    Q_INVOKABLE void showFigure(const QString &view);
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void endDrillDown();
    Q_INVOKABLE void tapTile(const QString &editionId);
    Q_INVOKABLE void longPressTile(const QString &editionId);
    Q_INVOKABLE void tapArtist(const QString &key);
    Q_INVOKABLE void pressSelectButton();
    // The select-all key; false when nothing is shown to select.
    Q_INVOKABLE bool selectShown();
    Q_INVOKABLE void endSelection();
    // The editions the sale list exports: the selection, else the whole current result.
    Q_INVOKABLE QStringList saleIds() const;
    // Moves every copy of the selected editions to the compartment (none: off the shelves), then
    // reports it with `located`.
    Q_INVOKABLE void locate(const QVariant &compartmentId);

    // For tests and measurements.
    const CollectionScreenState &state() const { return _state; }
    const CollectionQuery &query() const { return _query; }
    const CoverGridLayout &layout() const { return _layout; }
    double textExtent() const { return _delegate.textExtent(); }
    // Whether what is shown is the result of the current query with the current search hits.
    bool isSettled() const;

signals:
    void routeViewChanged();
    void stateChanged();
    void searchTextChanged();
    void filterChanged();
    // The search text was emptied by the screen itself (a figure, the clear button).
    void searchCleared();
    void selectionChanged();
    void contentChanged();
    void genresChanged();
    void figuresChanged();
    void layoutChanged();
    // A tap that opens the album page of an edition.
    void openAlbum(const QString &editionId);
    // The result of `locate`: the message and, when copies moved, what undoes it.
    void located(const QString &message, quorvale::LocationUndo *undo);

private:
    void bind() override;
    // A new query from the state and the values read so far; then new content.
    void refresh();
    void followItems();
    void takeItems();
    // Whether the tiles are the list itself in its order (no overview, no genre sections).
    bool tilesInListOrder() const;
    // The figures and the genre groups, once the list has something to show.
    void followRest();
    void followGroups();
    void followStats();
    void followPlacements();
    void recompute();
    void selectionTouched();
    void stateTouched();
    QCoro::Task<void> moveSelection(std::optional<QString> compartmentId);
    QString destinationOf(const std::optional<QString> &compartmentId) const;
    // The genre sections of the tiles, which it puts in their order.
    QList<TileSection> sectionsOf(TileList &tiles);
    const CollectionItem *shownItem(const QString &editionId) const;
    // _result changed in more than what its entries show.
    void reshapeResult();
    // The edition ids of the whole current result (none for a first page), made when first asked.
    const QStringList &resultIds() const;

    bool _desktop = true;
    QVariant _routeView;
    CollectionScreenState _state;
    CollectionQuery _query;
    QString _searchText;
    QTimer _debounce;

    ProviderWatch<CollectionItemsStream> _items;
    ProviderWatch<AsyncValue<QStringList>> _search;
    ProviderWatch<AsyncValue<QList<GenreGroup>>> _groups;
    ProviderWatch<CollectionStatsStream> _stats;
    ProviderWatch<const EditionPlacements> _placements;
    ProviderWatch<const SortingEngine> _engine;
    QMetaObject::Connection _itemsConnection;
    QMetaObject::Connection _previewConnection;
    QMetaObject::Connection _searchConnection;
    QMetaObject::Connection _groupsConnection;
    QMetaObject::Connection _statsConnection;

    bool _followsRest = false;
    int _itemsTaken = 0; // emissions of the current list taken
    // Changes whenever _result changes other than in what its entries show (ListChange::Entries):
    // what is made of the result's editions, releases and artist lines is kept while it stays.
    int _resultShape = 0;
    int _selectionRevision = 0;
    std::optional<QList<CollectionItem>> _result;
    bool _partial = false; // _result is the first page of a list still loading
    QString _error;
    mutable std::optional<QStringList> _resultIds;
    // Where each edition stands in _state.shown, made when first asked.
    mutable std::optional<QHash<QString, qsizetype>> _shownIndex;
    // What _state.shown was made of: the result's shape, and whether it is the albums overview.
    std::pair<int, bool> _shownFrom{-1, false};
    struct KeptArtists {
        int shape;
        QList<ArtistGroup> groups;
    };
    std::optional<KeptArtists> _keptArtists;
    FirstsOfReleases _firsts;
    std::optional<QList<GenreGroup>> _genreGroups;
    std::shared_ptr<const EditionPlacements> _placementsSeen;
    std::unique_ptr<PlacementOrder> _placementOrder;
    // The genre sections last made and what they were made of: while the result keeps its shape
    // the order and the sections hold, and only the entries are the new ones.
    struct KeptSections {
        int shape = -1;
        std::optional<QList<qsizetype>> from; // the places of the tiles they were made of
        std::shared_ptr<const EditionPlacements> placements;
        std::shared_ptr<const SortingEngine> engine;
        bool descending = false;
        QString localeName;
        QList<qsizetype> places; // the tiles in section order
        QList<TileSection> sections;
    };
    std::optional<KeptSections> _keptSections;
    ArtistKeys _artistKeys;
    CollectionRowsModel _rows;

    double _availableWidth = 0;
    CoverGridDelegate _delegate;
    CoverGridLayout _layout;
};

} // namespace quorvale
