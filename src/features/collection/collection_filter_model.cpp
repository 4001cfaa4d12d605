/*
 * Holds the search text and the genre chips, while the view, sort order, genre sets and applied
 * search live in the screen's state, which this model reads and writes directly. A choice changes
 * that state first, refreshes the chips where genres are involved, and then tells the screen
 * through stateTouched or searchApplied. Typed text takes a detour through a single-shot timer
 * before it reaches the state.
 */
#include "features/collection/collection_filter_model.h"

#include "features/collection/collection_screen_model.h"

namespace quorvale {

CollectionFilterModel::CollectionFilterModel(CollectionScreenModel &screen) : QObject(&screen), _screen(screen), _genres("key", this)
{
    _debounce.setSingleShot(true);
    _debounce.setInterval(debounceMs);
    connect(&_debounce, &QTimer::timeout, this, &CollectionFilterModel::applySearch);
}

QString CollectionFilterModel::view() const
{
    return enumName(_screen._state.view);
}

QString CollectionFilterModel::sort() const
{
    return enumName(_screen._state.sort);
}

bool CollectionFilterModel::descending() const
{
    return _screen._state.descending;
}

bool CollectionFilterModel::genreFilter() const
{
    return _screen._state.genreFilter();
}

QString CollectionFilterModel::appliedSearch() const
{
    return _screen._state.filter;
}

void CollectionFilterModel::setSearchText(const QString &text)
{
    if (text == _searchText)
        return;
    _searchText = text;
    // Starting a running timer restarts it, so the search waits until typing pauses.
    _debounce.start();
    emit searchTextChanged();
}

void CollectionFilterModel::applySearch()
{
    const QString trimmed = _searchText.trimmed();
    CollectionScreenState &state = _screen._state;
    // Compared after trimming, so a blank typed at the end does not ask for the same list again.
    if (trimmed == state.filter)
        return;
    state.filter = trimmed;
    emit appliedSearchChanged();
    _screen.searchApplied();
}

void CollectionFilterModel::clearSearch()
{
    // Clearing takes effect at once, so no earlier typing may be left waiting on the timer.
    _debounce.stop();
    const bool had = !_searchText.isEmpty();
    _searchText.clear();
    if (had)
        emit searchTextChanged();
    emit searchCleared();
    // Text that was typed but never applied leaves the filter empty, and then the list needs no
    // new query.
    if (!_screen._state.filter.isEmpty()) {
        _screen._state.filter.clear();
        emit appliedSearchChanged();
        _screen.searchApplied();
    }
}

void CollectionFilterModel::showFigure(LibraryView figure)
{
    _debounce.stop();
    _searchText.clear();
    emit searchTextChanged();
    emit searchCleared();
    // Must be read before the state switches to the figure, which drops the search; afterwards
    // there would be nothing left to tell whether appliedSearch changed.
    const bool searched = !_screen._state.filter.isEmpty();
    _screen._state.showFigure(figure);
    if (searched)
        emit appliedSearchChanged();
    showGenres(_screen._genreGroups);
    _screen.stateTouched();
}

void CollectionFilterModel::chooseView(const QString &name)
{
    _screen._state.view = parseEnum<LibraryView>(name);
    _screen.stateTouched();
}

void CollectionFilterModel::chooseSort(const QString &name, bool descending)
{
    _screen._state.sort = parseEnum<CollectionSort>(name);
    _screen._state.descending = descending;
    _screen.stateTouched();
}

void CollectionFilterModel::cycleGenre(const QString &key)
{
    _screen._state.cycleGenre(key);
    // The chips take their filter state from the screen's state, so they are rebuilt after it has
    // changed.
    showGenres(_screen._genreGroups);
    _screen.stateTouched();
}

void CollectionFilterModel::clearGenres()
{
    _screen._state.clearGenres();
    showGenres(_screen._genreGroups);
    _screen.stateTouched();
}

void CollectionFilterModel::showGenres(const std::optional<QList<GenreGroup>> &groups)
{
    const CollectionScreenState &state = _screen._state;
    QList<GenreChip> chips;
    // Missing groups give an empty bar. A key found in both sets would show as "only", since the
    // included genres are asked first.
    for (const GenreGroup &group : groups.value_or(QList<GenreGroup>())) {
        const QString filterState = state.includeGenres.contains(group.key)   ? QStringLiteral("only")
                                    : state.excludeGenres.contains(group.key) ? QStringLiteral("without")
                                                                              : QStringLiteral("off");
        chips.append({group.key, group.label, filterState});
    }
    _genres.setRows(chips);
}

} // namespace quorvale
