/*
 * Runs the collection search behind the search page, in two stages. A typed text waits for the
 * debounce, then apply() stores it and refresh() asks for the matching ids; once these have
 * settled, a second query loads the items for them and the chosen medium. followItems() takes each
 * delivery, sorts it and emits resultsChanged, which rebuilds the tiles. resultState() works out
 * from both stages what the page should show, so _found, _foundFrom and _error must be up to date
 * before that signal.
 */
#include "features/search/search_screen_model.h"

#include "core/failure_text.h"
#include "core/normalize.h"
#include "core/three_way.h"
#include "features/collection/collection_rows_model.h"

#include <algorithm>

namespace quorvale {

namespace {

// The collection's artist order: folded artist, the original year (else the edition's), folded
// title. The list ranks search hits under that order by relevance; this page does not.
QList<CollectionItem> inArtistOrder(QList<CollectionItem> items)
{
    // The folded keys are computed once per item rather than in each comparison. The item pointers
    // stay valid because the list is not changed while they are in use.
    struct Keyed {
        QString artist;
        std::optional<int> year;
        QString title;
        const CollectionItem *item;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(std::size_t(items.size()));
    for (const CollectionItem &item : items)
        keyed.push_back({normalizeName(item.artistDisplay()), item.originalYear() ? item.originalYear() : item.year(),
                         normalizeText(item.title()), &item});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (const int artist = a.artist.compare(b.artist))
            return artist < 0;
        // Items without a year come first within an artist: none, 1969, 1971.
        if (a.year != b.year)
            return !a.year || (b.year && *a.year < *b.year);
        return a.title < b.title;
    });
    QList<CollectionItem> ordered;
    ordered.reserve(items.size());
    for (const Keyed &entry : keyed)
        ordered.append(*entry.item);
    return ordered;
}

} // namespace

SearchScreenModel::SearchScreenModel(QObject *parent)
    : AppBoundModel(parent), _results(new RecordListModel({"editionId", "tile"}, "editionId", this))
{
    // Connected in the constructor, so the rows are rebuilt before handlers connected later see
    // the signal.
    connect(this, &SearchScreenModel::resultsChanged, this, &SearchScreenModel::refreshResults);
    _debounce.setSingleShot(true);
    _debounce.setInterval(debounceMs);
    connect(&_debounce, &QTimer::timeout, this, [this] { apply(_pending); });
}

void SearchScreenModel::bind()
{
    // Drops everything watched through the previous container before reading from the new one.
    _hits.reset();
    _items.reset();
    _found.reset();
    Providers *const container = providers();
    _search = container ? container->read(collectionSearchProvider) : nullptr;
    // The field and the query are taken from the kept search once; afterwards the page writes it.
    _initialText = _search ? _search->state().query : QString();
    _pending = _initialText;
    _query = _initialText.trimmed();
    _showsClear = !_initialText.isEmpty() || (_search && _search->state().media);
    emit appChanged();
    emit queryChanged();
    refresh();
    emit changed();
}

QString SearchScreenModel::media() const
{
    return _search && _search->state().media ? enumName(*_search->state().media) : QString();
}

void SearchScreenModel::edit(const QString &text)
{
    _pending = text;
    // Starting again restarts the interval, so only the last text of a quick run of edits is
    // applied.
    _debounce.start();
}

void SearchScreenModel::submit(const QString &text)
{
    // A pending change is left to run: it stores the same text.
    _pending = text;
    apply(text);
}

void SearchScreenModel::apply(const QString &text)
{
    if (!_search)
        return;
    _search->setQuery(text);
    // The text is kept as typed, but the search uses it trimmed. A field holding only blanks
    // therefore searches nothing, yet still offers to be cleared.
    _query = text.trimmed();
    _showsClear = !text.isEmpty() || _search->state().media;
    emit queryChanged();
    refresh();
}

void SearchScreenModel::clear()
{
    // A pending edit would otherwise bring the cleared text back.
    _debounce.stop();
    _pending.clear();
    if (_search)
        _search->clear();
    _query.clear();
    _showsClear = false;
    emit queryChanged();
    refresh();
}

void SearchScreenModel::chooseMedia(const QString &name)
{
    if (!_search)
        return;
    _search->setMedia(name.isEmpty() ? std::nullopt : std::optional(parseEnum<MediaType>(name)));
    // Looks at the pending text, since the field may hold an edit that has not been applied yet.
    _showsClear = !_pending.isEmpty() || _search->state().media;
    emit queryChanged();
    refresh();
}

// Safe to call repeatedly: it runs again when the hits settle or their watch reports a change, and
// continues from whatever stage has been reached.
void SearchScreenModel::refresh()
{
    disconnect(_hitsConnection);
    Providers *const container = providers();
    if (!container || _query.isEmpty()) {
        _hits.reset();
        disconnect(_itemsConnection);
        _items.reset();
        _found.reset();
        emit resultsChanged();
        return;
    }
    _hits.set(container, searchResultsProvider(_query), this, [this] { refresh(); });
    const std::shared_ptr<AsyncValue<QStringList>> hits = _hits.value();
    if (hits->loading()) {
        // The items of the previous search are kept here, so their tiles remain while
        // resultState() reports loading.
        _hitsConnection = connect(hits.get(), &AsyncValueBase::settled, this, [this] { refresh(); });
        emit resultsChanged();
        return;
    }
    // Also clears an older error once the hits arrive without one.
    _error = hits->error() ? failureText(hits->error()) : QString();
    if (!hits->value() || hits->value()->isEmpty()) {
        disconnect(_itemsConnection);
        _items.reset();
        _found.reset();
        emit resultsChanged();
        return;
    }
    CollectionQuery query;
    const std::optional<MediaType> media = _search->state().media;
    query.view = !media ? CollectionView::all : (*media == MediaType::cd ? CollectionView::cd : CollectionView::vinyl);
    // The hits narrow the collection query, so the medium is applied to the found ids alone.
    query.ids = *hits->value();
    _items.set(container, collectionItemsProvider(query), this, [this] { followItems(); });
    followItems();
}

void SearchScreenModel::followItems()
{
    disconnect(_itemsConnection);
    // A new list: what was found stays shown, marked as loading until the new one arrives.
    _foundFrom = nullptr;
    const std::shared_ptr<CollectionItemsStream> stream = _items.value();
    if (!stream)
        return;
    const auto take = [this] {
        const std::shared_ptr<CollectionItemsStream> current = _items.value();
        // A value takes precedence over an error, so a stream that still has its list keeps
        // showing it.
        if (current->value()) {
            _found = inArtistOrder(*current->value());
            _error.clear();
        } else if (current->error()) {
            _found.reset();
            _error = failureText(current->error());
        }
        _foundFrom = current.get();
        // Remembers which delivery was taken, so that isSettled() can notice a newer one.
        _foundEmission = current->emissions();
        emit resultsChanged();
    };
    _itemsConnection = connect(stream.get(), &LiveStreamBase::updated, this, take);
    // A stream that has already delivered may not signal again soon, so its current value is taken
    // at once.
    if (stream->emissions() > 0)
        take();
    else
        emit resultsChanged();
}

QString SearchScreenModel::resultState() const
{
    if (_query.isEmpty())
        return QStringLiteral("prompt");
    const std::shared_ptr<AsyncValue<QStringList>> hits = _hits.isSet() ? _hits.value() : nullptr;
    if (!hits || hits->loading())
        return QStringLiteral("loading");
    if (hits->error())
        return QStringLiteral("error");
    if (!hits->value() || hits->value()->isEmpty())
        return QStringLiteral("nothing");
    // Must precede the check below: a failed item query leaves _found unset, which would otherwise
    // read as loading.
    if (!_error.isEmpty())
        return QStringLiteral("error");
    // A new list (other hits or another medium) shows the spinner until it arrives.
    const std::shared_ptr<CollectionItemsStream> stream = _items.isSet() ? _items.value() : nullptr;
    if (!_found || !stream || stream.get() != _foundFrom)
        return QStringLiteral("loading");
    // There were hits, so an empty list means the item query left none, as when 3 hits are all
    // vinyl and the medium is CD.
    return _found->isEmpty() ? QStringLiteral("filtered") : QStringLiteral("list");
}

void SearchScreenModel::refreshResults()
{
    QList<QVariantMap> tiles;
    for (const CollectionItem &item : _found.value_or(QList<CollectionItem>()))
        tiles.append({{QStringLiteral("editionId"), item.editionId()}, {QStringLiteral("tile"), CollectionRowsModel::tileOf(item)}});
    _results->setRows(std::move(tiles));
}

bool SearchScreenModel::isSettled() const
{
    if (_debounce.isActive() || resultState() == QLatin1String("loading"))
        return false;
    const std::shared_ptr<CollectionItemsStream> stream = _items.isSet() ? _items.value() : nullptr;
    // With no item stream there is nothing to wait for; otherwise its latest delivery must be the
    // one taken.
    return !stream || (stream.get() == _foundFrom && stream->emissions() == _foundEmission);
}

} // namespace quorvale
