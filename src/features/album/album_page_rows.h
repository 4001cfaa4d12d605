#pragma once

#include "features/album/album_texts.h"

#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// The head of the album page: title, artist, media and the facts and chips beside the cover.
struct AlbumHeaderContent {
    Q_GADGET
    QML_VALUE_TYPE(albumHeader)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString artist MEMBER artist)
    Q_PROPERTY(QString media MEMBER media)
    Q_PROPERTY(QString format MEMBER format)
    // `albumFact` values.
    Q_PROPERTY(QVariantList facts MEMBER facts)
    Q_PROPERTY(QStringList chips MEMBER chips)

public:
    QString title;
    QString artist;
    QString media;
    QString format;
    QVariantList facts;
    QStringList chips;
};
AlbumHeaderContent albumHeaderContent(const EditionDetail &detail);

// One image of the edition as its thumbnail and the cover pages show it.
struct AlbumImage {
    Q_GADGET
    QML_VALUE_TYPE(albumImage)
    Q_PROPERTY(QString imageId MEMBER imageId)
    Q_PROPERTY(QString hash MEMBER hash)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(QString kindLabel MEMBER kindLabel)

public:
    QString imageId;
    QString hash;
    QString kind;
    QString kindLabel;
};
// Front before back and so on, whatever the stored order.
QList<AlbumImage> albumImages(const EditionDetail &detail);

// One copy's card. The place fields are null while the copy has no location.
struct AlbumCopyCard {
    Q_GADGET
    Q_PROPERTY(QString copyId MEMBER copyId)
    // `albumRow` values.
    Q_PROPERTY(QVariantList rows MEMBER rows)
    Q_PROPERTY(int rating MEMBER rating)
    Q_PROPERTY(QString notes MEMBER notes)
    Q_PROPERTY(QVariant compartmentId MEMBER compartmentId)
    Q_PROPERTY(QVariant position MEMBER position)
    Q_PROPERTY(bool hasLocation MEMBER hasLocation)
    Q_PROPERTY(QString place MEMBER place)
    Q_PROPERTY(QString positionLabel MEMBER positionLabel)
    Q_PROPERTY(QVariant shelfColor MEMBER shelfColor)
    Q_PROPERTY(QString shelfId MEMBER shelfId)

public:
    QString copyId;
    QVariantList rows;
    int rating = 0;
    QString notes;
    QVariant compartmentId;
    QVariant position;
    bool hasLocation = false;
    QString place;
    QString positionLabel;
    QVariant shelfColor;
    QString shelfId;
};
QList<AlbumCopyCard> albumCopyCards(const EditionDetail &detail);

// Another pressing of the same album, as a line that opens its page.
struct AlbumPressing {
    Q_GADGET
    Q_PROPERTY(QString editionId MEMBER editionId)
    Q_PROPERTY(QString summary MEMBER summary)

public:
    QString editionId;
    QString summary;
};
QList<AlbumPressing> albumPressings(const EditionDetail &detail);

// Rows as the `albumRow` values the fact tables read.
QVariantList albumRowValues(const QList<AlbumRow> &rows);

} // namespace quorvale
