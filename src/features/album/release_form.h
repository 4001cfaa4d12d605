#pragma once

#include "data/repositories/edition_detail.h"
#include "domain/metadata_release.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvale {

// The release form's thirteen texts and its two choices, as typed; QML reads the texts by their
// keys.
struct ReleaseFormFields {
    Q_GADGET
    QML_VALUE_TYPE(releaseFormFields)
    Q_PROPERTY(QString artist MEMBER artist)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString originalYear MEMBER originalYear)
    Q_PROPERTY(QString genres MEMBER genres)
    Q_PROPERTY(QString styles MEMBER styles)
    Q_PROPERTY(QString discs MEMBER discs)
    Q_PROPERTY(QString pressingYear MEMBER pressingYear)
    Q_PROPERTY(QString country MEMBER country)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString catalogNumber MEMBER catalogNumber)
    Q_PROPERTY(QString barcode MEMBER barcode)
    Q_PROPERTY(QString tracks MEMBER tracks)
    Q_PROPERTY(QString notes MEMBER notes)

public:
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
    Q_GADGET
    QML_VALUE_TYPE(releaseFormErrors)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString originalYear MEMBER originalYear)
    Q_PROPERTY(QString pressingYear MEMBER pressingYear)

public:
    QString title;
    QString originalYear;
    QString pressingYear;

    bool any() const { return !title.isEmpty() || !originalYear.isEmpty() || !pressingYear.isEmpty(); }
    // The key of the first field with an error, in the order the form shows them; empty for none.
    QString firstKey() const;
};
ReleaseFormErrors validateReleaseForm(const ReleaseFormFields &fields, int currentYear);

} // namespace quorvale
