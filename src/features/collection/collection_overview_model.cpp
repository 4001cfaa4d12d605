/*
 * Builds the row of overview counters from the screen's latest statistics and marks the one that
 * matches the list shown. update() recomputes every figure from the screen's stats and state, so
 * it has to run after either changes. A tap goes the other way: it is handed to the filter model,
 * which changes the state.
 */
#include "features/collection/collection_overview_model.h"

#include "features/collection/collection_screen_model.h"
#include "l10n/l10n_lookup.h"

#include <iterator>
#include <optional>

namespace quorvale {

namespace {

// The figures in their order: key, the view a tap shows (none: the shelves).
struct Figure {
    const char *key;
    std::optional<LibraryView> view;
};
// The order is shared with the counts and labels arrays in update(), which are matched by index; a
// new figure needs an entry at the same position in all three.
constexpr Figure kFigures[] = {
    {"releases", LibraryView::all}, {"copies", LibraryView::all}, {"vinyl", LibraryView::vinyl},
    {"cd", LibraryView::cd},        {"shelves", std::nullopt},    {"unlocated", LibraryView::unlocated},
};

} // namespace

CollectionOverviewModel::CollectionOverviewModel(CollectionScreenModel &screen) : QObject(&screen), _screen(screen), _figures("key", this)
{
    // Reads the screen's stats and state, so both must be constructed before this model is.
    update();
}

void CollectionOverviewModel::showFigure(const QString &view)
{
    _screen._filter.showFigure(parseEnum<LibraryView>(view));
}

void CollectionOverviewModel::update()
{
    // Until a stream is set and has delivered a value, the figures show the counts of a default
    // CollectionStats.
    const std::shared_ptr<CollectionStatsStream> stream = _screen._stats.isSet() ? _screen._stats.value() : nullptr;
    const CollectionStats stats = stream && stream->value() ? *stream->value() : CollectionStats();
    const int counts[] = {stats.editions, stats.copies, stats.vinyl, stats.cd, stats.shelves, stats.unlocated};
    const AppLocalizations &l10n = currentL10n();
    const QString labels[] = {l10n.dashboardStatReleases(), l10n.dashboardStatCopies(), l10n.dashboardStatVinyl(),
                              l10n.dashboardStatCds(),      l10n.dashboardStatShelves(), l10n.dashboardStatUnlocated()};
    // No figure stands for a searched or genre-filtered list.
    const CollectionScreenState &state = _screen._state;
    const std::optional<LibraryView> shown = state.filter.isEmpty() && !state.genreFilter() ? std::optional(state.view) : std::nullopt;
    QList<OverviewFigure> figures;
    for (std::size_t i = 0; i < std::size(kFigures); ++i) {
        const Figure &figure = kFigures[i];
        const QString key = QString::fromLatin1(figure.key);
        // Testing shown first keeps the shelves, which have no view, from matching when no view is
        // shown either. Releases and copies both lead to the view of all, so copies is left out
        // and only one of them is marked.
        const bool current = shown && figure.view == shown && key != QLatin1String("copies");
        figures.append({key, labels[i], counts[i], figure.view ? enumName(*figure.view) : QString(), current});
    }
    _figures.setRows(figures);
}

} // namespace quorvale
