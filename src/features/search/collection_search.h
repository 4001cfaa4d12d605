#pragma once

#include "app/providers/providers.h"
#include "domain/enumerations.h"

#include <QObject>
#include <QString>

#include <optional>

namespace quorvale {

// The search page's query, as typed, and its media filter (none: all media). Kept for the whole
// run, so that leaving the page and coming back finds both as they were.
class CollectionSearch : public QObject {
    Q_OBJECT

public:
    struct State {
        std::optional<MediaType> media;
        QString query;

        bool operator==(const State &) const = default;
    };

    const State &state() const { return _state; }
    void setQuery(const QString &query);
    void setMedia(std::optional<MediaType> media);
    // No media filter and no query.
    void clear();

signals:
    void changed();

private:
    void set(State state);

    State _state;
};

extern const Provider<CollectionSearch> collectionSearchProvider;

} // namespace quorvale
