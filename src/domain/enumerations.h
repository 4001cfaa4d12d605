#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <string_view>
#include <type_traits>

namespace quorvale {

// The shared enumerations. Value order is part of the contract (indexes are compared and stored
// nowhere, but sorting and menus follow it); the text under which a value is stored is its name,
// except for SortMedium, which stores its key.

enum class MediaType { vinyl, cd };

enum class ReleaseFormat {
    lp, inch12, inch10, inch7, vinylSingle, vinylEp, doubleLp, multiLp, vinylBox,
    cd, maxiCd, cdSingle, doubleCd, multiCd, cdBox
};

enum class Condition { mint, nearMint, veryGoodPlus, veryGood, goodPlus, good, fair, poor, sealed };

enum class ImageKind { front, back, discLabel, other };

enum class ImageSource { photo, discogs, coverArtArchive, imported };

enum class MetadataSource { musicBrainz, discogs, deezer, appleMusic, manual };

enum class CompartmentMedia { lp, ep, cd, mixed };

enum class SortMedium { lp, ep, cd };

enum class CompartmentOrder { genreArtistYear, artistYear, custom, manual };

enum class SortCriterion {
    genre, artist, year, title, label, catalogNumber, format, country, added, purchaseDate, rating
};

enum class CollectionSort { artist, genre, title, year, added, recordLabel };

enum class CollectionView { all, vinyl, vinylLp, vinylEp, cd, recent, unlocated, duplicates };

enum class LibraryView { all, vinyl, vinylLp, vinylEp, cd, artists, albums, recent, unlocated, duplicates };

// One table per enumeration: type name, value names in index order, optionally the stored codes
// when they differ from the names, and the value an unrecognised text parses to (none where an
// unknown text means "not set").
template <typename E>
struct EnumInfo;

#define QUORVALE_ENUM_INFO(Type, Fallback, ...)                                                   \
    template <>                                                                                  \
    struct EnumInfo<Type> {                                                                      \
        static constexpr std::string_view typeName = #Type;                                      \
        static constexpr auto names = std::to_array<std::string_view>({__VA_ARGS__});            \
        static constexpr std::optional<Type> fallback = Fallback;                                \
    };

QUORVALE_ENUM_INFO(MediaType, MediaType::vinyl, "vinyl", "cd")
QUORVALE_ENUM_INFO(ReleaseFormat, ReleaseFormat::lp, "lp", "inch12", "inch10", "inch7",
                   "vinylSingle", "vinylEp", "doubleLp", "multiLp", "vinylBox", "cd", "maxiCd", "cdSingle",
                   "doubleCd", "multiCd", "cdBox")
QUORVALE_ENUM_INFO(Condition, std::nullopt, "mint", "nearMint", "veryGoodPlus", "veryGood",
                   "goodPlus", "good", "fair", "poor", "sealed")
QUORVALE_ENUM_INFO(ImageKind, ImageKind::other, "front", "back", "discLabel", "other")
// Images without a known origin are treated like the image store's own default.
QUORVALE_ENUM_INFO(ImageSource, ImageSource::photo, "photo", "discogs", "coverArtArchive",
                   "imported")
// A description whose catalogue is unknown is treated as typed in by the user.
QUORVALE_ENUM_INFO(MetadataSource, MetadataSource::manual, "musicBrainz", "discogs", "deezer",
                   "appleMusic", "manual")
QUORVALE_ENUM_INFO(CompartmentMedia, std::nullopt, "lp", "ep", "cd", "mixed")
QUORVALE_ENUM_INFO(CompartmentOrder, CompartmentOrder::genreArtistYear, "genreArtistYear",
                   "artistYear", "custom", "manual")
QUORVALE_ENUM_INFO(SortCriterion, std::nullopt, "genre", "artist", "year", "title", "label",
                   "catalogNumber", "format", "country", "added", "purchaseDate", "rating")
QUORVALE_ENUM_INFO(CollectionSort, CollectionSort::artist, "artist", "genre", "title", "year",
                   "added", "recordLabel")
QUORVALE_ENUM_INFO(CollectionView, CollectionView::all, "all", "vinyl", "vinylLp", "vinylEp",
                   "cd", "recent", "unlocated", "duplicates")
QUORVALE_ENUM_INFO(LibraryView, LibraryView::all, "all", "vinyl", "vinylLp", "vinylEp", "cd",
                   "artists", "albums", "recent", "unlocated", "duplicates")

// SortMedium is stored by its key, not its name.
template <>
struct EnumInfo<SortMedium> {
    static constexpr std::string_view typeName = "SortMedium";
    static constexpr std::array<std::string_view, 3> names = {"lp", "ep", "cd"};
    static constexpr std::array<std::string_view, 3> codes = {"vinyl", "ep", "cd"};
    static constexpr std::optional<SortMedium> fallback = SortMedium::lp;
};

#undef QUORVALE_ENUM_INFO

namespace enum_detail {
template <typename E>
concept HasCodes = requires { EnumInfo<E>::codes; };

template <typename E>
constexpr const auto &codes()
{
    if constexpr (HasCodes<E>)
        return EnumInfo<E>::codes;
    else
        return EnumInfo<E>::names;
}

template <typename E, typename Table>
std::optional<E> find(const Table &table, QStringView text)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (text == QLatin1String(table[i].data(), qsizetype(table[i].size())))
            return E(i);
    }
    return std::nullopt;
}

inline QString toQString(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }
} // namespace enum_detail

// Position of the value, from 0.
template <typename E>
constexpr int enumIndex(E value) { return int(std::underlying_type_t<E>(value)); }

template <typename E>
constexpr std::size_t enumCount() { return EnumInfo<E>::names.size(); }

// Every value in index order.
template <typename E>
QList<E> enumValues()
{
    QList<E> values;
    for (std::size_t i = 0; i < enumCount<E>(); ++i)
        values.append(E(i));
    return values;
}

// The value's identifier, e.g. "vinylSingle".
template <typename E>
QString enumName(E value) { return enum_detail::toQString(EnumInfo<E>::names[std::size_t(enumIndex(value))]); }

// Type name, full stop and name, e.g. "MediaType.vinyl".
template <typename E>
QString enumToString(E value)
{
    return enum_detail::toQString(EnumInfo<E>::typeName) + QLatin1Char('.') + enumName(value);
}

// The text the database or a setting holds for the value.
template <typename E>
QString storedCode(E value)
{
    return enum_detail::toQString(enum_detail::codes<E>()[std::size_t(enumIndex(value))]);
}

// Exact, case-sensitive lookup by name; none for anything else.
template <typename E>
std::optional<E> enumByName(QStringView text) { return enum_detail::find<E>(EnumInfo<E>::names, text); }

// Exact, case-sensitive lookup by stored code; none for anything else (a null text included).
template <typename E>
std::optional<E> enumFromCode(QStringView text) { return enum_detail::find<E>(enum_detail::codes<E>(), text); }

// Lenient reading of a stored code: an unrecognised or missing text gives the type's default.
template <typename E>
E parseEnum(QStringView text)
{
    static_assert(EnumInfo<E>::fallback.has_value(), "this enumeration has no default: use enumFromCode");
    return enumFromCode<E>(text).value_or(*EnumInfo<E>::fallback);
}

// --- Further constant fields and readers of single enumerations ---

MediaType mediaTypeOf(ReleaseFormat format);
int defaultDiscCount(ReleaseFormat format);
// inch7, vinylSingle and vinylEp: the small records of shelf geometry and the LP/EP views.
bool isEpGroup(ReleaseFormat format);

// By name, else cd when the medium is cd, else lp.
ReleaseFormat parseReleaseFormat(QStringView text, std::optional<MediaType> media = std::nullopt);
// The formats of one medium in index order; the first is the medium's default format.
QList<ReleaseFormat> releaseFormatsForMedia(MediaType media);
// Maps an online catalogue's format entry (name such as "CD" or "Vinyl", free descriptions, number
// of discs) to a format.
ReleaseFormat releaseFormatFromDescriptions(const QStringList &descriptions, const QString &name, int quantity);

// Short grade code shown before the grade's label, e.g. "VG+".
QString conditionCode(Condition condition);
// Reads a name, a grade code (any case) or a marketplace grading phrase; none for the rest.
std::optional<Condition> tryParseCondition(const QString &text);

// The collection query a library view shows.
CollectionView queryViewOf(LibraryView view);

} // namespace quorvale
