/*
 * Turns enumeration values into display text through constant tables indexed by the value's
 * position in its enumeration. An entry is either fixed text or a pointer to a catalogue method,
 * called only at lookup, so one table serves every language. The labelIn overloads pick the table
 * by argument type; unitIn reads a second table for compartment media.
 */
#include "domain/enumeration_labels.h"

#include "l10n/app_localizations.h"

namespace quorvale {

namespace {

// A label is either the same text in every language or a message of the catalogue.
struct LabelText {
    // An entry sets one of the two pointers; in() tests this one first and otherwise calls through
    // the other, which must then not be null.
    const char *fixed = nullptr;
    QString (AppLocalizations::*message)() const = nullptr;

    constexpr LabelText(const char *text) : fixed(text) {}
    constexpr LabelText(QString (AppLocalizations::*m)() const) : message(m) {}

    QString in(const AppLocalizations &l10n) const { return fixed ? QString::fromUtf8(fixed) : (l10n.*message)(); }
};

using L = AppLocalizations;

// Entries must stand in the enumeration's order. Too few or too many do not compile, as LabelText
// has no default constructor, but two swapped entries do and would show the wrong labels.
template <typename E>
using LabelTable = std::array<LabelText, enumCount<E>()>;

const LabelTable<MediaType> kMediaTypes = {&L::mediaVinyl, "CD"};

// The ninth and the last entry, the two box formats, share one message, so the label alone does
// not tell a vinyl box from a CD box.
const LabelTable<ReleaseFormat> kReleaseFormats = {
    "LP",           "12\"",          "10\"",           "7\"",           &L::formatVinylSingle,
    "EP",           &L::formatDoubleLp, &L::formatMultiLp, &L::formatBoxSet, "CD",
    &L::formatMaxiCd, &L::formatCdSingle, &L::formatDoubleCd, &L::formatMultiCd, &L::formatBoxSet,
};

const LabelTable<Condition> kConditions = {
    &L::conditionMint,     &L::conditionNearMint, &L::conditionVeryGoodPlus,
    &L::conditionVeryGood, &L::conditionGoodPlus, &L::conditionGood,
    &L::conditionFair,     &L::conditionPoor,     &L::conditionSealed,
};

const LabelTable<ImageKind> kImageKinds = {&L::imageFront, &L::imageBack, &L::imageDiscLabel, &L::imageOther};

const LabelTable<MetadataSource> kMetadataSources = {"MusicBrainz", "Discogs", "Deezer", "Apple Music",
                                                     &L::appSourceManual};

const LabelTable<SortMedium> kSortMedia = {&L::sortServiceMediumLp, &L::sortServiceMediumEp,
                                           &L::sortServiceMediumCd};

const LabelTable<CompartmentMedia> kCompartmentMedia = {"LP", &L::appCompartmentKindEp, "CD",
                                                        &L::appCompartmentKindMixed};

// Parallel to kCompartmentMedia: the fourth entry is labelled as mixed there and counted in LP
// slots here.
const LabelTable<CompartmentMedia> kCompartmentUnits = {&L::appUnitLps, &L::appUnitSinglesEps, &L::appUnitCds,
                                                        &L::appUnitLpSlots};

const LabelTable<CollectionSort> kCollectionSorts = {
    &L::appCollectionSortArtist, &L::appCollectionSortGenre, &L::appCollectionSortTitle,
    &L::appCollectionSortYear,   &L::appCollectionSortAdded, &L::appCollectionSortLabel,
};

const LabelTable<LibraryView> kLibraryViews = {
    &L::collectionViewAll,     &L::collectionViewVinyl,  &L::collectionViewVinylLp, &L::collectionViewVinylEp,
    &L::collectionViewCds,     &L::collectionViewArtists, &L::collectionViewAlbums, &L::collectionViewRecent,
    &L::collectionViewUnlocated, &L::collectionViewDuplicates,
};

// E is deduced from the value alone, because the table's type holds just an entry count. Tables of
// equal length, such as kImageKinds and kCompartmentMedia with four each, have the same type, so
// the compiler does not check the pairing in the overloads below.
template <typename E>
QString lookup(const LabelTable<E> &table, E value, const AppLocalizations &l10n)
{
    return table[std::size_t(enumIndex(value))].in(l10n);
}

} // namespace

QString labelIn(MediaType value, const AppLocalizations &l10n) { return lookup(kMediaTypes, value, l10n); }
QString labelIn(ReleaseFormat value, const AppLocalizations &l10n) { return lookup(kReleaseFormats, value, l10n); }
QString labelIn(Condition value, const AppLocalizations &l10n) { return lookup(kConditions, value, l10n); }
QString labelIn(ImageKind value, const AppLocalizations &l10n) { return lookup(kImageKinds, value, l10n); }
QString labelIn(MetadataSource value, const AppLocalizations &l10n) { return lookup(kMetadataSources, value, l10n); }
QString labelIn(SortMedium value, const AppLocalizations &l10n) { return lookup(kSortMedia, value, l10n); }
QString labelIn(CompartmentMedia value, const AppLocalizations &l10n) { return lookup(kCompartmentMedia, value, l10n); }
QString labelIn(CollectionSort value, const AppLocalizations &l10n) { return lookup(kCollectionSorts, value, l10n); }
QString labelIn(LibraryView value, const AppLocalizations &l10n) { return lookup(kLibraryViews, value, l10n); }
QString unitIn(CompartmentMedia value, const AppLocalizations &l10n) { return lookup(kCompartmentUnits, value, l10n); }

} // namespace quorvale
