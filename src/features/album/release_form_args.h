#pragma once

#include "domain/metadata_release.h"
#include "domain/stored_image.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace quorvale {

// What "/add" opens the release form with: a release to prefill it (a catalogue hit, a scan, a
// wish), photos already taken, and the wish the new entry fulfils (removed after the add).
struct ReleaseFormArgs {
    std::optional<MetadataRelease> release{};
    QList<StoredImage> images{};
    std::optional<QString> wishlistId{};

    bool operator==(const ReleaseFormArgs &) const = default;
};

} // namespace quorvale

Q_DECLARE_METATYPE(quorvale::ReleaseFormArgs)
