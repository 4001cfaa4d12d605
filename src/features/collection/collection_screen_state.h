#pragma once

#include "data/repositories/collection_query.h"
#include "domain/enumerations.h"
#include "features/collection/collection_content.h"
#include "features/collection/edition_selection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvale {

// What a tap on an entry of the collection browser leads to.
struct TileAction {
    enum class Kind { Toggle, OpenAlbum, DrillRelease };
    Kind kind = Kind::OpenAlbum;
    QString id; // the edition (toggle, album) or the release (drill-down)

    bool operator==(const TileAction &) const = default;
};

// The state of the collection browser and the rules that change it, apart from any view: the
// view, sort and filters the list is asked with, the drill-down into an artist or a release, and
// the selection with its batch rules. The screen's model feeds it the search hits, the genre
// groups and each new result, and shows what it derives.
class CollectionScreenState {
public:
    LibraryView view = LibraryView::all;
    CollectionSort sort = CollectionSort::artist;
    bool descending = false;
    bool grid = true;
    // The applied search text, trimmed.
    QString filter;
    // The search hits the previous query used.
    std::optional<QStringList> lastResultIds;
    // Genre group keys, in the order they were chosen.
    QStringList includeGenres;
    QStringList excludeGenres;
    // Artist drill-down: the normalised name, and the artist line it came from.
    std::optional<QString> artistNorm;
    std::optional<QString> artistLine;
    std::optional<QString> releaseId;
    EditionSelection selected;
    bool selectMode = false;
    // The entries last shown as tiles.
    TileList shown;

    bool selecting() const { return selectMode || !selected.isEmpty(); }
    bool genreFilter() const { return !includeGenres.isEmpty() || !excludeGenres.isEmpty(); }
    bool drilled() const { return artistNorm.has_value() || releaseId.has_value(); }
    bool artistsOverview() const { return view == LibraryView::artists && !artistNorm; }
    bool albumsOverview() const { return view == LibraryView::albums && !releaseId; }

    // The route's "view" value: the first one sets the view (none or an unknown name: all); a
    // later one that is present and differs from the previous sets it and ends the drill-down.
    void routeView(const std::optional<QString> &value);

    // The query of the current state. `hits` are the search results for `filter`, none while they
    // load (the previous ones stand in); `groups` are the genre groups, none while they load.
    CollectionQuery queryWith(const std::optional<QStringList> &hits, const std::optional<QList<GenreGroup>> &groups);

    // Off, only with, without, off again.
    void cycleGenre(const QString &key);
    void clearGenres();
    // A tapped overview figure: that view, no search, no genre filter, no drill-down.
    void showFigure(LibraryView figure);

    void drillIntoArtist(const QString &artistLine);
    void drillIntoRelease(const QString &id);
    void clearDrillDown();

    // Taps and long presses on a tile of the entry.
    TileAction tap(const CollectionItem &item);
    void longPress(const QString &editionId);

    // The select button over the whole current result: off, select all, deselect all.
    enum class SelectButton { Select, SelectAll, DeselectAll };
    SelectButton selectButton(const QStringList &resultIds) const;
    void pressSelectButton(const QStringList &resultIds);
    // The select-all key: false (not handled) while nothing is shown. It selects the entries shown
    // as tiles; in the artists overview, which shows none, the whole result, as the select button.
    bool selectAllKey(const QStringList &resultIds);
    // The escape key: false (not handled) outside selection mode.
    bool escapeKey();
    void endSelection();

    // The editions the sale list is made of: the selection, else the whole result.
    QStringList saleIds(const QStringList &resultIds) const;

private:
    bool _viewSet = false;
    std::optional<QString> _routeView;
};

} // namespace quorvale
