#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quorvale {

// What the settings ask the upload to keep up to date.
struct UploadTargets {
    bool discogsCollection = false;
    bool discogsWants = false;
    // Only while signed in to MusicBrainz and a collection is chosen.
    std::optional<QString> musicBrainzCollectionId;

    bool operator==(const UploadTargets &) const = default;
};

// One progress event of a run; `total` is 0 while no total is known.
struct UploadProgress {
    QString label;
    int done = 0;
    int total = 0;

    bool operator==(const UploadProgress &) const = default;
};

// The outcome of one run.
struct UploadReport {
    int discogsAdded = 0;   // new instances in the Discogs collection
    int discogsLinked = 0;  // copies newly linked to an instance already there
    int discogsUpdated = 0; // instances whose fields or rating were sent
    int wantsAdded = 0;
    int musicBrainzAdded = 0;
    bool cancelled = false;
    QStringList errors; // one per release that failed

    // The one-line summary in the current language.
    QString summary() const;
};

} // namespace quorvale
