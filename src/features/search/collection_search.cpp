/*
 * Stores the search page's query and media filter as one state. Both setters pass the other half
 * along to set(), which signals only when something differs.
 */
#include "features/search/collection_search.h"

namespace quorvale {

void CollectionSearch::setQuery(const QString &query)
{
    set({_state.media, query});
}

void CollectionSearch::setMedia(std::optional<MediaType> media)
{
    set({media, _state.query});
}

void CollectionSearch::clear()
{
    set({});
}

void CollectionSearch::set(State state)
{
    if (state == _state)
        return;
    _state = std::move(state);
    emit changed();
}

// The state lives in the provider's shared object, not in the page.
const Provider<CollectionSearch> collectionSearchProvider{
    QStringLiteral("collectionSearchProvider"), [](ProviderRef &) { return std::make_shared<CollectionSearch>(); }};

} // namespace quorvale
