/*
 * Turns a sorting engine's artist analysis into a searchable list and lets an artist's genre be
 * set by hand. An engine arrives through the follower, showEngine hands it to the rows, and
 * setEngine builds the sorted entries that refilter narrows to a list of indexes. A row number is
 * a position in that filtered list, which artistAt resolves for data, choiceFor and choose alike.
 * The entries point into the engine, so the rows keep it alive with a shared pointer.
 */
#include "features/sorting/artist_genres_model.h"

#include "app/providers/providers.h"
#include "app/providers/repository_providers.h"
#include "core/normalize.h"
#include "data/repositories/sorting_repository.h"
#include "domain/sorting/sorting_engine.h"
#include "features/shelves/shelf_failures.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"
#include "l10n/l10n_notifier.h"

#include <algorithm>

namespace quorvale {

ArtistGenreRows::ArtistGenreRows(QObject *parent) : QAbstractListModel(parent) {}

// Sorts by the normalizeName key and then drops it, keeping only the normalizeText form that the
// search compares. The stable sort leaves artists with equal keys in the engine's order. A null
// engine gives an empty list.
void ArtistGenreRows::setEngine(std::shared_ptr<const SortingEngine> engine)
{
    beginResetModel();
    _engine = std::move(engine);
    _sorted.clear();
    if (_engine) {
        std::vector<std::pair<QString, Entry>> keyed;
        keyed.reserve(std::size_t(_engine->artists().size()));
        for (const auto &[key, info] : _engine->artists())
            keyed.push_back({normalizeName(info.artistName), Entry{&info, normalizeText(info.artistName)}});
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        _sorted.reserve(keyed.size());
        for (auto &entry : keyed)
            _sorted.push_back(std::move(entry.second));
    }
    // These are indexes into the previous _sorted, so they must go before the reset ends and views
    // read rows again; refilter then fills them in a second reset.
    _shown.clear();
    endResetModel();
    refilter();
}

void ArtistGenreRows::setFilter(const QString &search, bool mixedOnly)
{
    // The search is folded by the same function as the entries' text, so contains compares like
    // with like.
    _search = normalizeText(search);
    _mixedOnly = mixedOnly;
    refilter();
}

void ArtistGenreRows::refilter()
{
    beginResetModel();
    _shown.clear();
    for (std::size_t i = 0; i < _sorted.size(); ++i) {
        const Entry &entry = _sorted[i];
        if (_mixedOnly && !entry.info->mixed())
            continue;
        if (!_search.isEmpty() && !entry.folded.contains(_search))
            continue;
        _shown.push_back(qsizetype(i));
    }
    endResetModel();
}

const ArtistGenreInfo *ArtistGenreRows::artistAt(int row) const
{
    // Also catches row -1 of an invalid index, which data relies on when it calls this before
    // checking the index.
    if (row < 0 || std::size_t(row) >= _shown.size())
        return nullptr;
    return _sorted[std::size_t(_shown[std::size_t(row)])].info;
}

QString ArtistGenreRows::genreLabel(const std::optional<QString> &genre) const
{
    if (!genre || !_engine)
        return currentL10n().genreOther();
    return _engine->groupLabel(*genre);
}

int ArtistGenreRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_shown.size());
}

QVariant ArtistGenreRows::data(const QModelIndex &index, int role) const
{
    const ArtistGenreInfo *info = artistAt(index.row());
    if (!index.isValid() || !info)
        return {};
    const AppLocalizations &l10n = currentL10n();
    switch (role) {
    case NameRole:
        return info->artistName.isEmpty() ? l10n.genreUnknown() : info->artistName;
    case SubtitleRole: {
        if (info->releaseCounts.isEmpty())
            return l10n.genreNoGenreData();
        // A copy is sorted because the engine's data is const. The largest count comes first and
        // ties keep their given order: Jazz 2, Rock 5, Folk 2 becomes "Rock 5 · Jazz 2 · Folk 2".
        auto counts = info->releaseCounts;
        std::stable_sort(counts.begin(), counts.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
        QStringList parts;
        for (const auto &[genre, count] : counts)
            parts.append(genreLabel(genre) + QLatin1Char(' ') + QString::number(count));
        return parts.join(QStringLiteral(" · "));
    }
    case GenreRole:
        return genreLabel(info->effectiveGenre());
    case ManualRole:
        return info->manualGenre.has_value();
    case ChangeableRole:
        return info->artistId.has_value();
    default:
        return {};
    }
}

QHash<int, QByteArray> ArtistGenreRows::roleNames() const
{
    return {{NameRole, "name"}, {SubtitleRole, "subtitle"}, {GenreRole, "genre"}, {ManualRole, "manual"},
            {ChangeableRole, "changeable"}};
}

ArtistGenresScreenModel::ArtistGenresScreenModel(QObject *parent)
    : ShelfScreenBase(parent), _rows(new ArtistGenreRows(this))
{
    // Labels are made in data on each read, so setting the unchanged filter is enough: its model
    // reset makes views fetch them again in the new language.
    connect(L10nNotifier::instance(), &L10nNotifier::languageChanged, this, [this] { _rows->setFilter(_search, _mixedOnly); });
}

ArtistGenresScreenModel::~ArtistGenresScreenModel() = default;

void ArtistGenresScreenModel::bind(Providers *providers)
{
    _sorting.bind(providers, this, [this] { update(); });
    update();
}

void ArtistGenresScreenModel::update()
{
    showEngine(_sorting.engine());
}

void ArtistGenresScreenModel::showEngine(std::shared_ptr<const SortingEngine> engine)
{
    // loading() is derived from the rows' engine, so it has to be read before setEngine replaces
    // it. Swapping one engine for another emits no changed; the model reset tells the views.
    const bool wasLoading = loading();
    _rows->setEngine(std::move(engine));
    if (wasLoading != loading())
        emit changed();
}

void ArtistGenresScreenModel::setSearch(const QString &search)
{
    if (search == _search)
        return;
    _search = search;
    _rows->setFilter(_search, _mixedOnly);
    emit filterChanged();
}

void ArtistGenresScreenModel::setMixedOnly(bool on)
{
    if (on == _mixedOnly)
        return;
    _mixedOnly = on;
    _rows->setFilter(_search, _mixedOnly);
    emit filterChanged();
}

QVariantMap ArtistGenresScreenModel::choiceFor(int row) const
{
    const ArtistGenreInfo *info = _rows->artistAt(row);
    const SortingEngine *engine = _rows->engine();
    if (!info || !info->artistId || !engine)
        return {};
    const AppLocalizations &l10n = currentL10n();
    // The empty value equals current when no manual genre is set, so the automatic option is then
    // the one in force.
    QVariantList options{QVariantMap{{QStringLiteral("value"), QString()},
                                     {QStringLiteral("label"), l10n.genreAutomaticWith(_rows->genreLabel(info->computedGenre))},
                                     {QStringLiteral("key"), QStringLiteral("artist-genre-auto")}}};
    QList<MainGenre> genres = engine->classifier().genres();
    std::stable_sort(genres.begin(), genres.end(), [](const MainGenre &a, const MainGenre &b) {
        return normalizeText(a.name) < normalizeText(b.name);
    });
    for (const MainGenre &genre : std::as_const(genres))
        options.append(QVariantMap{{QStringLiteral("value"), genre.id},
                                   {QStringLiteral("label"), genre.name},
                                   {QStringLiteral("key"), QStringLiteral("artist-genre-option-") + genre.id}});
    return {{QStringLiteral("title"), info->artistName.isEmpty() ? l10n.genreUnknown() : info->artistName},
            {QStringLiteral("options"), options},
            {QStringLiteral("current"), info->manualGenre.value_or(QString())}};
}

void ArtistGenresScreenModel::choose(int row, const QString &value)
{
    const ArtistGenreInfo *info = _rows->artistAt(row);
    if (!info || !info->artistId || !_sorting.repository())
        return;
    // Only the repository is written; the row keeps its old genre until showEngine receives an
    // engine with the new one.
    runReported(this, _sorting.repository()->setArtistGenre(*info->artistId, value.isEmpty() ? std::nullopt : std::optional(value)),
                [this](const QString &text) { emit failed(text); });
}

} // namespace quorvale
