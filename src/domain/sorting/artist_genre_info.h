#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace quorvale {

// What the analysis of a collection found out about one artist.
struct ArtistGenreInfo {
    std::optional<QString> artistId;
    QString artistName;
    // Main genre id → number of the artist's distinct releases whose strongest genre it is, in the
    // order the genres were first met.
    QList<std::pair<QString, int>> releaseCounts;
    std::optional<QString> computedGenre;
    // The genre the user chose for the artist, when it still exists.
    std::optional<QString> manualGenre;

    bool mixed() const { return releaseCounts.size() > 1; }
    std::optional<QString> effectiveGenre() const { return manualGenre ? manualGenre : computedGenre; }

    bool operator==(const ArtistGenreInfo &) const = default;
};

} // namespace quorvale
