#pragma once

#include "domain/enumerations.h"

#include <QStringList>

#include <optional>

namespace quorvale {

// One search hit of an online catalogue.
struct MetadataCandidate {
    MetadataSource source = MetadataSource::discogs;
    QString id{}; // Discogs: the numeric id in decimal; MusicBrainz: the release id
    QString title{};
    QString artist{};
    std::optional<int> year{};
    std::optional<QString> country{};
    std::optional<QString> label{};
    std::optional<QString> catalogNumber{};
    QStringList barcodes{}; // as the catalogue gives them
    std::optional<QString> formatText{};
    std::optional<MediaType> mediaType{};
    std::optional<ReleaseFormat> format{};
    std::optional<QString> thumbUrl{};
    std::optional<double> score{}; // 0..1
    std::optional<QString> masterId{}; // Discogs master id or MusicBrainz release-group id

    bool operator==(const MetadataCandidate &) const = default;

    // "discogs:1234567": identifies the release across searches.
    QString key() const { return enumName(source) + u':' + id; }
};

} // namespace quorvale
