/*
 * Follows two live streams, the collection's counters and the latest editions, and fits the tiles
 * to the grid's width. `bind` starts both watches anew whenever it runs, and the follow methods
 * attach to the stream a watch currently holds. New editions or another column count emit
 * `recentChanged`, which refills both tile models.
 */
#include "features/dashboard/dashboard_model.h"

#include "app/providers/app_providers.h"
#include "app/theme/type_scale.h"
#include "core/failure_text.h"
#include "features/collection/collection_rows_model.h"

namespace quorvale {

DashboardModel::DashboardModel(QObject *parent)
    : AppBoundModel(parent), _delegate(CollectionGridTileText::textExtent(TypeScale::standard())),
      _recentTiles(new RecordListModel({"editionId", "tile"}, "editionId", this)),
      _recentInGrid(new RecordListModel({"editionId", "tile"}, "editionId", this))
{
    // Gives a valid one-column layout before the view reports a width.
    _layout = _delegate.getLayout(0);
    // Connected first, so the tile models are refilled before later listeners hear the signal.
    connect(this, &DashboardModel::recentChanged, this, &DashboardModel::refreshRecent);
}

void DashboardModel::bind()
{
    disconnect(_statsConnection);
    disconnect(_recentConnection);
    _stats.reset();
    _recent.reset();
    _items.reset();
    _error.clear();
    if (Providers *const container = providers()) {
        CollectionQuery recent;
        recent.view = CollectionView::recent;
        recent.limit = recentLimit;
        // The callback serves later changes of the stream; the direct call after it attaches to
        // the present one.
        _stats.set(container, collectionStatsProvider, this, [this] { followStats(); });
        followStats();
        _recent.set(container, collectionItemsProvider(recent), this, [this] { followRecent(); });
        followRecent();
    }
    emit appChanged();
    emit changed();
}

void DashboardModel::followStats()
{
    // Drops the link to the previous stream, so that it no longer reports changes. The signal
    // below is sent at once, since another stream can mean other counters.
    disconnect(_statsConnection);
    if (const std::shared_ptr<CollectionStatsStream> stream = _stats.value())
        _statsConnection = connect(stream.get(), &LiveStreamBase::updated, this, &DashboardModel::countersChanged);
    emit countersChanged();
}

void DashboardModel::followRecent()
{
    disconnect(_recentConnection);
    const std::shared_ptr<CollectionItemsStream> stream = _recent.value();
    if (!stream)
        return;
    const auto take = [this] {
        const std::shared_ptr<CollectionItemsStream> current = _recent.value();
        // A value wins over an error, so editions stay visible if the stream holds both. With
        // neither, the previous items and error text are kept.
        if (current->value()) {
            _items = current->value();
            _error.clear();
        } else if (current->error()) {
            _items.reset();
            _error = failureText(current->error());
        }
        emit recentChanged();
    };
    _recentConnection = connect(stream.get(), &LiveStreamBase::updated, this, take);
    // A stream that has already emitted may stay quiet for long, so its present state is taken
    // now.
    if (stream->emissions() > 0)
        take();
}

bool DashboardModel::storeModeAvailable() const
{
    Providers *const container = providers();
    return container && *container->read(storeModeAvailableProvider);
}

DashboardCounters DashboardModel::counters() const
{
    // Until the first value arrives, and when the counters cannot be read, every one is 0.
    const std::shared_ptr<CollectionStatsStream> stream = _stats.isSet() ? _stats.value() : nullptr;
    const CollectionStats stats = stream && stream->value() ? *stream->value() : CollectionStats();
    return {stats.vinyl, stats.cd, stats.editions, stats.copies, stats.shelves, stats.unlocated};
}

QString DashboardModel::recentState() const
{
    // The error comes first, because a failed load also leaves the items unset and would otherwise
    // read as loading.
    if (!_error.isEmpty())
        return QStringLiteral("error");
    if (!_items)
        return QStringLiteral("loading");
    return _items->isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
}

void DashboardModel::refreshRecent()
{
    QList<QVariantMap> tiles;
    for (const CollectionItem &item : _items.value_or(QList<CollectionItem>()))
        tiles.append({{QStringLiteral("editionId"), item.editionId()}, {QStringLiteral("tile"), CollectionRowsModel::tileOf(item)}});
    // The grid's part is cut before the full list is moved away on the next line.
    _recentInGrid->setRows(tiles.mid(0, wholeRows(int(tiles.size()), _layout.columns)));
    _recentTiles->setRows(std::move(tiles));
}

void DashboardModel::setWindowWidth(double width)
{
    if (width == _windowWidth)
        return;
    _windowWidth = width;
    emit layoutChanged();
}

void DashboardModel::setGridWidth(double width)
{
    if (width == _gridWidth)
        return;
    _gridWidth = width;
    const int columns = _layout.columns;
    _layout = _delegate.getLayout(width);
    emit layoutChanged();
    // The column count decides how many tiles fill whole rows, so the grid's model must be
    // refilled: with 20 editions, going from 3 to 4 columns raises it from 18 to 20. Other width
    // changes only resize tiles.
    if (columns != _layout.columns)
        emit recentChanged();
}

int DashboardModel::counterColumnsFor(double windowWidth)
{
    if (windowWidth >= 1100)
        return 6;
    return windowWidth >= 560 ? 3 : 2;
}

int DashboardModel::wholeRows(int count, int columns)
{
    // With 20 editions and 3 columns, 18 are shown; 19 editions are all shown, even with a broken
    // last row. The check on `columns` also keeps the remainder from dividing by zero.
    if (count >= recentLimit && count > columns && columns > 0)
        return count - count % columns;
    return count;
}

} // namespace quorvale
