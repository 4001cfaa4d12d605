#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quorvale {

// One credited artist of a release as a catalogue gives it.
struct ArtistCredit {
    QString name{};
    std::optional<QString> sortName{};
    // Joins this credit to the next one ("&", ",", "feat.").
    std::optional<QString> joinPhrase{};
    std::optional<qint64> discogsId{};
    std::optional<QString> mbid{};

    bool operator==(const ArtistCredit &) const = default;

    // The artist line: names joined by their join phrases, ", " where a phrase is missing or a comma.
    static QString display(const QList<ArtistCredit> &credits);
};

} // namespace quorvale
