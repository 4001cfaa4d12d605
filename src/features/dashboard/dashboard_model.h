#pragma once

#include "app/components/record_list_model.h"
#include "app/providers/collection_providers.h"
#include "app/providers/provider_watch.h"
#include "app/startup/app_bound_model.h"
#include "features/collection/cover_grid_delegate.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// The collection's six counters; every one is 0 until the first value arrives.
struct DashboardCounters {
    Q_GADGET
    QML_VALUE_TYPE(dashboardCounters)
    Q_PROPERTY(int vinyl MEMBER vinyl)
    Q_PROPERTY(int cd MEMBER cd)
    Q_PROPERTY(int editions MEMBER editions)
    Q_PROPERTY(int copies MEMBER copies)
    Q_PROPERTY(int shelves MEMBER shelves)
    Q_PROPERTY(int unlocated MEMBER unlocated)

public:
    int vinyl = 0;
    int cd = 0;
    int editions = 0;
    int copies = 0;
    int shelves = 0;
    int unlocated = 0;
};

// What the dashboard shows: the collection's six counters and the editions added last, laid out
// by the window's width. QML: DashboardModel { app: App; windowWidth: ...; gridWidth: ... }
class DashboardModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool storeModeAvailable READ storeModeAvailable NOTIFY appChanged)
    Q_PROPERTY(quorvale::DashboardCounters counters READ counters NOTIFY countersChanged)
    Q_PROPERTY(QString recentState READ recentState NOTIFY recentChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY recentChanged)
    // The editions added last, newest first: editionId (the id) and tile (what a cover tile shows).
    Q_PROPERTY(quorvale::RecordListModel *recent READ recent CONSTANT)
    // As many of them as fill whole rows of the grid.
    Q_PROPERTY(quorvale::RecordListModel *recentInGrid READ recentInGrid CONSTANT)
    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY layoutChanged)
    Q_PROPERTY(double gridWidth READ gridWidth WRITE setGridWidth NOTIFY layoutChanged)
    Q_PROPERTY(int counterColumns READ counterColumns NOTIFY layoutChanged)
    Q_PROPERTY(int gridColumns READ gridColumns NOTIFY layoutChanged)
    Q_PROPERTY(double tileWidth READ tileWidth NOTIFY layoutChanged)
    Q_PROPERTY(double tileHeight READ tileHeight NOTIFY layoutChanged)
    Q_PROPERTY(double rowStride READ rowStride NOTIFY layoutChanged)
    Q_PROPERTY(double columnStride READ columnStride NOTIFY layoutChanged)

public:
    // The editions added last that the dashboard asks for.
    static constexpr int recentLimit = 20;

    explicit DashboardModel(QObject *parent = nullptr);

    // Whether the quick actions offer the store mode.
    bool storeModeAvailable() const;
    DashboardCounters counters() const;
    QString recentState() const;
    QString errorText() const { return _error; }
    RecordListModel *recent() const { return _recentTiles; }
    RecordListModel *recentInGrid() const { return _recentInGrid; }
    double windowWidth() const { return _windowWidth; }
    void setWindowWidth(double width);
    double gridWidth() const { return _gridWidth; }
    void setGridWidth(double width);
    int counterColumns() const { return counterColumnsFor(_windowWidth); }
    int gridColumns() const { return _layout.columns; }
    double tileWidth() const { return _layout.tileWidth; }
    double tileHeight() const { return _layout.tileHeight; }
    double rowStride() const { return _layout.rowStride; }
    double columnStride() const { return _layout.columnStride; }

    // Counter columns by the window's width: 6 from 1100, 3 from 560, else 2.
    static int counterColumnsFor(double windowWidth);
    // How many of the editions the grid shows: only whole rows once the list is full and longer
    // than a row, all of them otherwise.
    static int wholeRows(int count, int columns);

signals:
    void countersChanged();
    void recentChanged();
    void layoutChanged();

private:
    void bind() override;
    void refreshRecent();
    void followStats();
    void followRecent();

    ProviderWatch<CollectionStatsStream> _stats;
    ProviderWatch<CollectionItemsStream> _recent;
    QMetaObject::Connection _statsConnection;
    QMetaObject::Connection _recentConnection;
    std::optional<QList<CollectionItem>> _items;
    QString _error;
    double _windowWidth = 0;
    double _gridWidth = 0;
    CoverGridDelegate _delegate;
    CoverGridLayout _layout;
    RecordListModel *_recentTiles;
    RecordListModel *_recentInGrid;
};

} // namespace quorvale
