#pragma once

#include "domain/artist_credit.h"
#include "domain/enumerations.h"
#include "domain/track_info.h"

#include <QStringList>

namespace quorvale {

// A release as an online catalogue, the release editor, the CSV import or the scanner describes it,
// before it is stored. Texts are kept as received, not folded.
struct MetadataRelease {
    MetadataSource source = MetadataSource::manual;
    std::optional<QString> id{};
    QString title{};
    QList<ArtistCredit> artists{};
    std::optional<int> year{};
    std::optional<int> originalYear{};
    std::optional<QString> label{};
    std::optional<QString> catalogNumber{};
    std::optional<QString> country{};
    std::optional<QString> barcode{}; // as printed
    MediaType mediaType = MediaType::vinyl;
    ReleaseFormat format = ReleaseFormat::lp;
    int discCount = 1;
    std::optional<QString> formatDetails{};
    QStringList genres{};
    QStringList styles{};
    QList<TrackInfo> tracks{};
    std::optional<QString> coverUrl{};
    std::optional<QString> thumbnailUrl{};
    std::optional<QString> backCoverUrl{};
    std::optional<qint64> discogsReleaseId{};
    std::optional<qint64> discogsMasterId{};
    std::optional<QString> mbReleaseId{};
    std::optional<QString> mbReleaseGroupId{};
    std::optional<QString> pageUrl{};
    std::optional<QString> notes{};

    bool operator==(const MetadataRelease &) const = default;

    QString artistDisplay() const { return ArtistCredit::display(artists); }
    // Sum of the known track lengths; none when no track has one.
    std::optional<int> totalDurationSec() const;
    // The same release with another format and/or medium; what is not given stays.
    MetadataRelease copyWith(std::optional<ReleaseFormat> format,
                             std::optional<MediaType> mediaType = std::nullopt) const;
};

} // namespace quorvale
