#pragma once

#include "data/repositories/edition_detail.h"
#include "domain/metadata_release.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvale {

// The release form's thirteen texts and its two choices, as typed.
struct ReleaseFormFields {
    QString artist;
    QString title;
    QString originalYear;
    QString genres;
    QString styles;
    QString discs = QStringLiteral("1");
    QString pressingYear;
    QString country;
    QString label;
    QString catalogNumber;
    QString barcode;
    QString tracks;
    QString notes;
    MediaType medium = MediaType::vinyl;
    ReleaseFormat format = ReleaseFormat::lp;

    bool operator==(const ReleaseFormFields &) const = default;
};

// The text fields by their keys ("artist", "originalYear", …), in screen order: the one
// description the form's texts are read, written and handed to QML by.
struct ReleaseFormText {
    const char *key;
    QString ReleaseFormFields::*field;
};
const QList<ReleaseFormText> &releaseFormTexts();

// The stored entry as a release for the edit mode: its own credits with their catalogue ids (else
// one credit named by the stored artist line), its tracks with their track artists.
MetadataRelease metadataFromDetail(const EditionDetail &detail);

// The fields a release fills in; a format of another medium gives way to the medium's first.
ReleaseFormFields formFieldsFrom(const MetadataRelease &release);

// The release the form describes. What the form does not show comes from the release it was
// loaded with; an unchanged artist line keeps that release's credits with their ids. A track whose
// position and title are unchanged keeps its stored track artist, which the text cannot carry.
MetadataRelease buildMeta(const ReleaseFormFields &fields, const std::optional<MetadataRelease> &loaded);

// Tracks read from text take the track artist of the stored track with the same position and
// title (each stored track lends its artist once).
QList<TrackInfo> keepTrackArtists(QList<TrackInfo> tracks, const QList<TrackInfo> &stored);

// Original and pressing year: blank, or a whole number from 1880 to the year after `currentYear`.
bool isValidYear(const QString &text, int currentYear);

// Why the form cannot be saved, per field; empty texts when it can.
struct ReleaseFormErrors {
    QString title;
    QString originalYear;
    QString pressingYear;

    bool any() const { return !title.isEmpty() || !originalYear.isEmpty() || !pressingYear.isEmpty(); }
    // The key of the first field with an error, in the order the form shows them; empty for none.
    QString firstKey() const;
};
ReleaseFormErrors validateReleaseForm(const ReleaseFormFields &fields, int currentYear);

} // namespace quorvale
