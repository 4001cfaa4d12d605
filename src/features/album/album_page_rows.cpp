/*
 * Converts an edition's detail into the values the page's QML shows: header, images, copy cards
 * and other pressings. The functions keep no state and build their result anew from the detail on
 * each call, so the models can simply replace what they showed.
 */
#include "features/album/album_page_rows.h"

#include "domain/enumeration_labels.h"
#include "features/album/album_images.h"

namespace quorvale {
namespace {

// An empty optional becomes an invalid QVariant, which QML sees as undefined. A position of 0 thus
// stays distinct from no position.
template<typename T>
QVariant optionalValue(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

} // namespace

QVariantList albumRowValues(const QList<AlbumRow> &rows)
{
    QVariantList values;
    for (const AlbumRow &row : rows)
        values.append(QVariant::fromValue(row));
    return values;
}

AlbumHeaderContent albumHeaderContent(const EditionDetail &detail)
{
    AlbumHeaderContent header;
    header.title = detail.release.title;
    header.artist = detail.release.artistDisplay;
    header.media = detail.edition.mediaType;
    header.format = enumName(detail.format());
    for (const AlbumFact &fact : albumFacts(detail))
        header.facts.append(QVariant::fromValue(fact));
    header.chips = albumChips(detail.release);
    return header;
}

QList<AlbumImage> albumImages(const EditionDetail &detail)
{
    QList<AlbumImage> images;
    // An unknown stored kind is shown as other, both in its name and its label, which matches the
    // place sortedImages() gives it.
    for (const ImageRow &image : sortedImages(detail.images)) {
        const ImageKind kind = enumByName<ImageKind>(image.kind).value_or(ImageKind::other);
        images.append({image.id, image.hash, enumName(kind), label(kind)});
    }
    return images;
}

// Makes one card per copy, in the order of the detail. A missing rating becomes 0 and missing
// notes an empty text, so the card cannot tell these from a stored 0 or empty note.
QList<AlbumCopyCard> albumCopyCards(const EditionDetail &detail)
{
    QList<AlbumCopyCard> cards;
    for (const CopyWithLocation &entry : detail.copies) {
        const CopyRow &copy = entry.copy;
        AlbumCopyCard card;
        card.copyId = copy.id;
        card.rows = albumRowValues(copyRows(copy));
        card.rating = int(copy.rating.value_or(0));
        card.notes = copy.notes.value_or(QString());
        card.compartmentId = optionalValue(copy.compartmentId);
        card.position = optionalValue(copy.position);
        card.hasLocation = entry.location.has_value();
        // Without a location these fields keep the card's defaults, and hasLocation tells the two
        // cases apart. A location may still lack a position label, which then is empty.
        if (entry.location) {
            card.place = entry.location->place();
            card.positionLabel = entry.location->positionLabel().value_or(QString());
            card.shelfColor = QVariant::fromValue(entry.location->shelfColor);
            card.shelfId = entry.location->shelfId;
        }
        cards.append(card);
    }
    return cards;
}

QList<AlbumPressing> albumPressings(const EditionDetail &detail)
{
    QList<AlbumPressing> pressings;
    for (const EditionRow &edition : detail.otherEditions)
        pressings.append({edition.id, otherPressingText(edition)});
    return pressings;
}

} // namespace quorvale
