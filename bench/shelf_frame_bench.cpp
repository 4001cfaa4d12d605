// A shelf opened in the running application until the first frame that shows its expanded
// compartment holding 1,000 copies, beside the same shelf with the same compartments empty,
// alternating in one process on a 50,000-copy collection. Two shelves: one with a single
// compartment, which opens expanded, and one of twenty compartments opened through a link to its
// last, which also waits for the link's scroll down to it (300 ms by design). Timed from asking
// the router for the shelf's address to the frame swapped with the compartment's first screenful
// in the scene: its first copy and the copy in the last cell inside the visible part of the
// shelf's list (or, empty, its hint). Each opening starts from the shelves' overview once it
// shows the shelves, as a user's does.
// Target: the full shelf under 500 ms.
#include "app/app_entry.h"
#include "app/routing/router.h"
#include "data/db/app_database.h"
#include "data/db/database_connection.h"
#include "support/app_home.h"
#include "support/bench_main.h"
#include "support/shelf_seed.h"
#include "support/synthetic_collection.h"

#include <QAbstractItemModel>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <atomic>
#include <map>
#include <memory>
#include <optional>

using namespace quorvale;

namespace {

constexpr int kTimeoutMs = 30000;
constexpr int kFill = 1000;
const QString kEmptyShelf = QStringLiteral("bench-empty-shelf");
const QString kSingleShelf = QStringLiteral("bench-single-shelf");
const QString kSingleEmptyShelf = QStringLiteral("bench-single-empty-shelf");

// A full shelf and its empty twin, as the benchmark opens them.
struct ShelfPair {
    QString fullLocation;
    QString fullCompartment; // expanded
    QString emptyLocation;
    QString emptyMarker;     // the twin's empty hint
};

struct Home {
    QTemporaryDir dir;
    ShelfPair linked; // twenty compartments, a link to the busiest
    ShelfPair single; // one compartment, the same copies again
};

// A copy of the shelf row under a new id, with copies of its compartments (all, or only the one
// named) under their ids prefixed.
void copyShelf(DatabaseConnection &c, const QString &shelfId, const QString &newShelf, const QString &prefix,
               const QString &onlyCompartment = {})
{
    c.execute(QStringLiteral("INSERT INTO shelves (id, name, description, room, color, sort_order, columns, created_at, "
                             "updated_at, deleted) SELECT ?1, name, description, room, color, sort_order + 1, columns, "
                             "created_at, updated_at, 0 FROM shelves WHERE id = ?2"),
              {newShelf, shelfId}, {QStringLiteral("shelves")});
    c.execute(QStringLiteral("INSERT INTO compartments (id, shelf_id, name, description, capacity, sort_order, width_mm, "
                             "height_mm, depth_mm, media, created_at, updated_at, deleted) SELECT ?3 || id, ?1, "
                             "name, description, capacity, sort_order, width_mm, height_mm, depth_mm, media, created_at, "
                             "updated_at, 0 FROM compartments WHERE shelf_id = ?2 AND deleted = 0 "
                             "AND (?4 IS NULL OR id = ?4)"),
              {newShelf, shelfId, prefix, onlyCompartment.isEmpty() ? QVariant() : QVariant(onlyCompartment)},
              {QStringLiteral("compartments")});
}

// The single-compartment shelves: the busiest compartment alone on a shelf, its copies copied in
// under new ids, and the same shelf empty.
void addSingleShelves(DatabaseConnection &c, const QString &shelfId, const QString &compartment)
{
    copyShelf(c, shelfId, kSingleShelf, QStringLiteral("single-"), compartment);
    copyShelf(c, shelfId, kSingleEmptyShelf, QStringLiteral("single-empty-"), compartment);
    QStringList columns;
    for (const SqlRow &row : c.select(QStringLiteral("SELECT name FROM pragma_table_info('copies')")))
        columns.append(row.at(0).toString());
    QStringList values = columns;
    values.replaceInStrings(QRegularExpression(QStringLiteral("^id$")), QStringLiteral("'single-' || id"));
    values.replaceInStrings(QRegularExpression(QStringLiteral("^compartment_id$")), QStringLiteral("?1"));
    c.execute(QStringLiteral("INSERT INTO copies (%1) SELECT %2 FROM copies WHERE compartment_id = ?2 AND deleted = 0")
                  .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))),
              {QStringLiteral("single-") + compartment, compartment}, {QStringLiteral("copies")});
}

const Home &home(int copies)
{
    static std::map<int, std::unique_ptr<Home>> homes;
    std::unique_ptr<Home> &made = homes[copies];
    if (made)
        return *made;
    made = std::make_unique<Home>();
    std::shared_ptr<AppDatabase> db = AppDatabase::open(bench::databaseIn(made->dir.path()));
    auto fill = [copies, &home = *made](DatabaseConnection &c) {
        bench::fillSyntheticCollection(c, copies);
        const bench::BusiestCompartments busiest = bench::fillBusiestCompartment(c, std::min(kFill, copies / 2));
        const QString shelf = c.selectValue(QStringLiteral("SELECT shelf_id FROM compartments WHERE id = ?"),
                                            {busiest.target}).toString();
        copyShelf(c, shelf, kEmptyShelf, QStringLiteral("empty-"));
        home.linked = {Router::shelfLocation(shelf, busiest.target), busiest.target,
                       Router::shelfLocation(kEmptyShelf, QStringLiteral("empty-") + busiest.target),
                       QStringLiteral("compartment-empty-empty-") + busiest.target};
        addSingleShelves(c, shelf, busiest.target);
        home.single = {Router::shelfLocation(kSingleShelf), QStringLiteral("single-") + busiest.target,
                       Router::shelfLocation(kSingleEmptyShelf),
                       QStringLiteral("compartment-empty-single-empty-") + busiest.target};
    };
    QCoro::waitFor(db->run(std::move(fill)));
    QCoro::waitFor(db->select(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    return *made;
}

// The visible item of that name anywhere in the scene.
bool showsItem(const QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item->isVisible();
    const QList<QQuickItem *> children = item->childItems();
    for (const QQuickItem *child : children) {
        if (child->isVisible() && showsItem(child, name))
            return true;
    }
    return false;
}

// Whether a visible item anywhere in the scene has a name that starts so.
bool showsItemNamedFrom(const QQuickItem *item, const QString &prefix)
{
    if (item->objectName().startsWith(prefix))
        return true;
    const QList<QQuickItem *> children = item->childItems();
    for (const QQuickItem *child : children) {
        if (child->isVisible() && showsItemNamedFrom(child, prefix))
            return true;
    }
    return false;
}

// The item of that name in the scene below the item, visible or not.
const QQuickItem *itemNamed(const QQuickItem *item, const QString &name)
{
    if (!item || item->objectName() == name)
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (const QQuickItem *child : children) {
        if (const QQuickItem *found = itemNamed(child, name))
            return found;
    }
    return nullptr;
}

// The object's property as an item or a model.
template<typename T>
const T *propertyOf(const QObject *object, const char *name)
{
    return object ? qobject_cast<T *>(object->property(name).value<QObject *>()) : nullptr;
}

// Whether the compartment's first screenful shows: its first copy and the copy in the last of its
// cells inside the visible part of the shelf's list (the first again when none is inside).
bool showsFirstScreenful(const QQuickItem *root, const QString &compartmentId)
{
    const QQuickItem *panel = itemNamed(root, QStringLiteral("compartment-") + compartmentId);
    const QQuickItem *cells = itemNamed(panel, QStringLiteral("compartment-grid-") + compartmentId);
    const QQuickItem *list = itemNamed(root, QStringLiteral("shelf-list"));
    const QAbstractItemModel *copies = propertyOf<QAbstractItemModel>(panel, "copiesModel");
    if (!panel || !cells || !list || !copies || copies->rowCount() == 0)
        return false;
    const int columns = std::max(1, panel->property("columns").toInt());
    const double cellHeight = panel->property("cellHeight").toDouble();
    const double visibleBottom = list->height() - cells->mapToItem(list, QPointF(0, 0)).y();
    const int rows = std::max(1, int(std::ceil(visibleBottom / cellHeight)));
    const int last = std::min(rows * columns, copies->rowCount()) - 1;
    const int idRole = copies->roleNames().key("copyId");
    for (const int row : {0, last}) {
        const QString id = copies->data(copies->index(row, 0), idRole).toString();
        if (!showsItem(root, QStringLiteral("copy-") + id))
            return false;
    }
    return true;
}

// The started application: its window and router.
class RunningApp {
public:
    explicit RunningApp(const QString &homePath)
    {
        bench::prepareApplicationProcess();
        bench::useHome(homePath);
        AppEntry::prepareEngine(_engine);
        _engine.load(AppEntry::rootComponent());
        _window = qobject_cast<QQuickWindow *>(_engine.rootObjects().value(0));
        if (!_window)
            return;
        _window->resize(1360, 880);
        _window->show();
        // The shell, and the router in it, come once the start has opened the collection.
        QElapsedTimer waited;
        waited.start();
        while (!(_router = _window->findChild<Router *>()) && waited.elapsed() < kTimeoutMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }

    bool ready() const { return _window && _router; }

    // Milliseconds from asking for the address to the first frame swapped whose scene met the
    // condition; nothing when that did not happen in time.
    std::optional<double> open(const QString &location, const std::function<bool(const QQuickItem *)> &shown)
    {
        // From the shelves' overview each time, so the shelf's screen is made anew; opened, as a
        // user opens it, once the overview shows the shelves.
        _router->go(QStringLiteral("/shelves"));
        if (!frameWhere([&] {
                const QQuickItem *root = _window->contentItem();
                return !shown(root) && showsItemNamedFrom(root, QStringLiteral("shelf-card-"));
            }))
            return std::nullopt;
        QElapsedTimer timer;
        timer.start();
        _router->go(location);
        if (!frameWhere([&] { return shown(_window->contentItem()); }))
            return std::nullopt;
        return double(timer.nsecsElapsed()) / 1e6;
    }

private:
    // Runs until a frame has been swapped whose scene, when synchronised, met the condition.
    template<typename Condition>
    bool frameWhere(Condition condition)
    {
        std::atomic<bool> met{false};
        bool swapped = false;
        QEventLoop loop;
        // Looked at while the scene is synchronised for a frame (the interface thread waits), so
        // the frame that follows shows it.
        const auto sync = QObject::connect(_window, &QQuickWindow::beforeSynchronizing, _window, [&] {
            if (!met && condition())
                met = true;
        }, Qt::DirectConnection);
        const auto swap = QObject::connect(_window, &QQuickWindow::frameSwapped, &loop, [&] {
            if (met) {
                swapped = true;
                loop.quit();
            }
        });
        QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
        _window->update();
        loop.exec();
        QObject::disconnect(sync);
        QObject::disconnect(swap);
        return swapped;
    }

    QQmlApplicationEngine _engine;
    QQuickWindow *_window = nullptr;
    Router *_router = nullptr;
};

// The full shelf (the time reported) and, in every iteration, the empty twin (its mean in
// "empty_ms"; "ratio" = full / empty), which one first alternating.
void firstFrames(benchmark::State &state, const Home &home, const ShelfPair &prepared)
{
    RunningApp app(home.dir.path());
    if (!app.ready()) {
        state.SkipWithError("the application did not start");
        return;
    }
    const auto full = [&prepared](const QQuickItem *root) { return showsFirstScreenful(root, prepared.fullCompartment); };
    const auto empty = [&prepared](const QQuickItem *root) { return showsItem(root, prepared.emptyMarker); };
    // The first opening after the start also waits for what the start still does (the start
    // screen's lists, the shelves' statistics, the first cover colours) and makes the screen's
    // components for the first time; the empty twin, opened after it, would wait for none of
    // that. Both are opened once before the iterations, and that first opening of the full shelf
    // is reported apart as "first_ms".
    const std::optional<double> first = app.open(prepared.fullLocation, full);
    if (!first || !app.open(prepared.emptyLocation, empty)) {
        state.SkipWithError("the shelf did not show in time");
        return;
    }
    double fullMs = 0;
    double emptyMs = 0;
    qint64 runs = 0;
    for (auto _ : state) {
        const bool fullFirst = runs % 2 == 0;
        std::optional<double> emptyTime = fullFirst ? std::optional<double>(0.0) : app.open(prepared.emptyLocation, empty);
        const std::optional<double> fullTime = app.open(prepared.fullLocation, full);
        if (fullFirst)
            emptyTime = app.open(prepared.emptyLocation, empty);
        if (!fullTime || !emptyTime) {
            state.SkipWithError("the shelf did not show in time");
            break;
        }
        state.SetIterationTime(*fullTime / 1000);
        fullMs += *fullTime;
        emptyMs += *emptyTime;
        ++runs;
    }
    if (runs > 0) {
        state.counters["empty_ms"] = emptyMs / double(runs);
        state.counters["ratio"] = fullMs / emptyMs;
        state.counters["first_ms"] = *first;
    }
}

// A shelf of one compartment: it opens expanded.
void BM_ShelfWithFullCompartmentToFirstFrame(benchmark::State &state)
{
    const Home &prepared = home(int(state.range(0)));
    firstFrames(state, prepared, prepared.single);
}

// A shelf of twenty opened through a link to its last compartment, scrolled down to it.
void BM_LinkedFullCompartmentToFirstFrame(benchmark::State &state)
{
    const Home &prepared = home(int(state.range(0)));
    firstFrames(state, prepared, prepared.linked);
}

void sizeAndIterations(benchmark::internal::Benchmark *b)
{
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Arg(bench::smokeRun() ? 200 : 50000)->Iterations(bench::smokeRun() ? 1 : 10);
}

} // namespace

BENCHMARK(BM_ShelfWithFullCompartmentToFirstFrame)->Apply(sizeAndIterations);
BENCHMARK(BM_LinkedFullCompartmentToFirstFrame)->Apply(sizeAndIterations);

QUORVALE_BENCHMARK_MAIN()
