#pragma once

#include "app/providers/async_value.h"
#include "app/providers/collection_providers.h"
#include "app/providers/provider_watch.h"
#include "app/startup/app_bound_model.h"
#include "features/collection/collection_filter_model.h"
#include "features/collection/collection_overview_model.h"
#include "features/collection/collection_rows_model.h"
#include "features/collection/collection_screen_state.h"
#include "features/collection/collection_selection_model.h"
#include "features/collection/cover_grid_delegate.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <utility>

namespace quorvale {

class SortingEngine;

// The collection browser: the state of the screen (CollectionScreenState), the query it derives
// from it and the providers it reads, and what the list shows of the result. Its sections are
// models of their own that the screen composes: what is listed (`filter`), the selection and the
// overview figures. QML:
//   CollectionScreenModel { app: App; routeView: screen.routeArgs.view; availableWidth: list.width }
class CollectionScreenModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant routeView READ routeView WRITE setRouteView NOTIFY routeViewChanged)
    Q_PROPERTY(bool desktop READ desktop NOTIFY appChanged)
    Q_PROPERTY(bool grid READ grid WRITE setGrid NOTIFY stateChanged)
    Q_PROPERTY(bool drilled READ drilled NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString contentState READ contentState NOTIFY contentChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY contentChanged)
    Q_PROPERTY(bool resultEmpty READ resultEmpty NOTIFY contentChanged)
    Q_PROPERTY(quorvale::CollectionRowsModel *rows READ rows CONSTANT)
    Q_PROPERTY(quorvale::CollectionFilterModel *filter READ filter CONSTANT)
    Q_PROPERTY(quorvale::CollectionSelectionModel *selection READ selection CONSTANT)
    Q_PROPERTY(quorvale::CollectionOverviewModel *overview READ overview CONSTANT)
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY layoutChanged)
    Q_PROPERTY(quorvale::CoverGridLayout layout READ layout NOTIFY layoutChanged)

public:
    explicit CollectionScreenModel(QObject *parent = nullptr);
    ~CollectionScreenModel() override;

    QVariant routeView() const { return _routeView; }
    void setRouteView(const QVariant &view);

    bool desktop() const { return _desktop; }
    bool grid() const { return _state.grid; }
    void setGrid(bool grid);
    bool drilled() const { return _state.drilled(); }
    QString title() const;
    QString contentState() const;
    QString errorText() const { return _error; }
    bool resultEmpty() const { return !_result || _partial || _result->isEmpty(); }
    CollectionRowsModel *rows() { return &_rows; }
    CollectionFilterModel *filter() { return &_filter; }
    CollectionSelectionModel *selection() { return &_selection; }
    CollectionOverviewModel *overview() { return &_overview; }
    double availableWidth() const { return _availableWidth; }
    void setAvailableWidth(double width);
    const CoverGridLayout &layout() const { return _layout; }

    Q_INVOKABLE void endDrillDown();
    Q_INVOKABLE void tapTile(const QString &editionId);
    Q_INVOKABLE void tapArtist(const QString &key);

    // For tests and measurements.
    const CollectionScreenState &state() const { return _state; }
    const CollectionQuery &query() const { return _query; }
    double textExtent() const { return _delegate.textExtent(); }
    // Whether what is shown is the result of the current query with the current search hits.
    bool isSettled() const;

signals:
    void routeViewChanged();
    void stateChanged();
    void contentChanged();
    void layoutChanged();
    // A tap that opens the album page of an edition.
    void openAlbum(const QString &editionId);

private:
    friend class CollectionFilterModel;
    friend class CollectionSelectionModel;
    friend class CollectionOverviewModel;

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
    // The view, sort, filters or drill-down changed: a new query.
    void stateTouched();
    // The applied search text changed: new figures and a new query.
    void searchApplied();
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

    // Last: they read the state above from their first moment.
    CollectionFilterModel _filter{*this};
    CollectionSelectionModel _selection{*this};
    CollectionOverviewModel _overview{*this};
};

} // namespace quorvale
