#pragma once

#include "app/components/gadget_list_model.h"
#include "data/repositories/collection_query.h"
#include "domain/enumerations.h"

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvale {

class CollectionScreenModel;

// One chip of the genre bar; `filterState` is "off", "only" or "without".
struct GenreChip {
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString filterState MEMBER filterState)

public:
    QString key;
    QString label;
    QString filterState;

    bool operator==(const GenreChip &) const = default;
};

using GenreChipList = GadgetList<GenreChip>;

// What the collection browser lists: the view, the sort order, the genre bar and the search. Each
// choice asks its screen for a new list; search text reaches the query 150 ms after the last change.
class CollectionFilterModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a section of the collection screen's model")
    Q_PROPERTY(QString view READ view NOTIFY changed)
    Q_PROPERTY(QString sort READ sort NOTIFY changed)
    Q_PROPERTY(bool descending READ descending NOTIFY changed)
    Q_PROPERTY(bool genreFilter READ genreFilter NOTIFY changed)
    Q_PROPERTY(quorvale::GadgetListModel *genres READ genres CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    // The search the list was asked with: the text, trimmed, once it has rested.
    Q_PROPERTY(QString appliedSearch READ appliedSearch NOTIFY appliedSearchChanged)

public:
    static constexpr int debounceMs = 150;

    explicit CollectionFilterModel(CollectionScreenModel &screen);

    QString view() const;
    QString sort() const;
    bool descending() const;
    bool genreFilter() const;
    GenreChipList *genres() { return &_genres; }
    QString searchText() const { return _searchText; }
    void setSearchText(const QString &text);
    QString appliedSearch() const;

    Q_INVOKABLE void chooseView(const QString &name);
    Q_INVOKABLE void chooseSort(const QString &name, bool descending);
    Q_INVOKABLE void cycleGenre(const QString &key);
    Q_INVOKABLE void clearGenres();
    Q_INVOKABLE void clearSearch();

    // For the screen's sections: whether typed text still waits to be applied; a tapped overview
    // figure (that view, no search, no genre filter, no drill-down); the chips of the genre groups.
    bool searchPending() const { return _debounce.isActive(); }
    void showFigure(LibraryView figure);
    void showGenres(const std::optional<QList<GenreGroup>> &groups);

signals:
    void changed();
    void searchTextChanged();
    void appliedSearchChanged();
    // The search text was emptied by the screen itself (a figure, the clear button).
    void searchCleared();

private:
    void applySearch();

    CollectionScreenModel &_screen;
    QString _searchText;
    QTimer _debounce;
    GenreChipList _genres;
};

} // namespace quorvale
