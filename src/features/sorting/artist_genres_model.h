#pragma once

#include "app/providers/collection_providers.h"
#include "domain/sorting/artist_genre_info.h"
#include "features/shelves/shelf_screen_base.h"
#include "features/sorting/sorting_follower.h"

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace quorvale {

class SortingRepository;

// The artists of one engine's analysis as rows {name, subtitle, genre, manual, changeable}, ordered
// by their names without a leading article, filtered by a folded search text and to those with
// several genres. Names are folded once per engine, so a keystroke only walks the list.
class ArtistGenreRows : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { NameRole = Qt::UserRole + 1, SubtitleRole, GenreRole, ManualRole, ChangeableRole };

    explicit ArtistGenreRows(QObject *parent = nullptr);

    void setEngine(std::shared_ptr<const SortingEngine> engine);
    void setFilter(const QString &search, bool mixedOnly);
    const ArtistGenreInfo *artistAt(int row) const;
    const SortingEngine *engine() const { return _engine.get(); }
    // The label of a genre id; "Other" where there is none.
    QString genreLabel(const std::optional<QString> &genre) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Entry {
        const ArtistGenreInfo *info;
        QString folded;
    };
    void refilter();

    std::shared_ptr<const SortingEngine> _engine;
    std::vector<Entry> _sorted;     // per engine, in name order
    std::vector<qsizetype> _shown;  // indexes into _sorted
    QString _search;
    bool _mixedOnly = false;
};

// The artist genres screen: every artist with the distribution of its releases over the main
// genres and the genre in force, and the choice of a manual genre.
class ArtistGenresScreenModel : public quorvale::ShelfScreenBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY filterChanged)
    Q_PROPERTY(bool mixedOnly READ mixedOnly WRITE setMixedOnly NOTIFY filterChanged)
    Q_PROPERTY(quorvale::ArtistGenreRows *artists READ artists CONSTANT)

public:
    explicit ArtistGenresScreenModel(QObject *parent = nullptr);
    ~ArtistGenresScreenModel() override;

    bool loading() const { return !_rows->engine(); }
    QString search() const { return _search; }
    void setSearch(const QString &search);
    bool mixedOnly() const { return _mixedOnly; }
    void setMixedOnly(bool on);
    ArtistGenreRows *artists() const { return _rows; }

    // The choice for a row: {title, options: [{value, label, key}], current}; the first option is
    // automatic (value ""), then the main genres by folded name. Empty for rows that cannot change.
    Q_INVOKABLE QVariantMap choiceFor(int row) const;
    // "" returns the artist to automatic; any other value becomes its manual genre.
    Q_INVOKABLE void choose(int row, const QString &value);

    // Shows this engine's analysis (tests, benchmarks).
    void showEngine(std::shared_ptr<const SortingEngine> engine);

signals:
    void filterChanged();
    void failed(const QString &text);

protected:
    void bind(Providers *providers) override;

private:
    void update();

    SortingFollower _sorting;
    ArtistGenreRows *_rows;
    QString _search;
    bool _mixedOnly = false;
};

} // namespace quorvale
