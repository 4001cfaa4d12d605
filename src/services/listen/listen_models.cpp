/*
 * Gives queries a display text and a hash, and listening sources a fixed key and a label to show.
 */
#include "services/listen/listen_models.h"

#include "l10n/l10n_lookup.h"

namespace quorvale {

QString ListenQuery::display() const
{
    if (artist.isEmpty())
        return title;
    return artist + QStringLiteral(" – ") + title;
}

size_t qHash(const ListenQuery &query, size_t seed) noexcept
{
    // The flag keeps a missing barcode apart from an empty one, since the two compare as unequal
    // but share the same fallback text.
    return qHashMulti(seed, query.artist, query.title, query.barcode.has_value(),
                      query.barcode.value_or(QString()));
}

namespace listen_source {

QString name(ListenSource source)
{
    return source == ListenSource::musicLibrary ? QStringLiteral("musicLibrary") : QStringLiteral("appleMusic");
}

QString label(ListenSource source)
{
    return source == ListenSource::musicLibrary ? currentL10n().listenLibrarySourceName()
                                                : QStringLiteral("Apple Music");
}

} // namespace listen_source

} // namespace quorvale
