/*
 * Turns the loosely typed answers of the music library channel into access values, albums and
 * tracks. The list readers check the outer list, then hand each entry to a map reader, which takes
 * its fields through small typed helpers. An absent text stays empty and an absent number unset,
 * while a wrong type in a checked field throws. Access answers never throw.
 */
#include "quor_music_library/lib/music_library_records.h"

#include "channel/channel_answer.h"
#include "core/format_exception.h"

#include <QVariantList>
#include <QVariantMap>

#include <array>
#include <cmath>

namespace quorvale::music_library_records {
namespace {

// Indexed by the numeric value of MusicLibraryAccess in both directions, so the order must match
// the enum: "denied" at index 1 is MusicLibraryAccess(1).
constexpr std::array<const char *, 5> kAccessNames{"authorized", "denied", "restricted", "notDetermined",
                                                   "unsupported"};

[[noreturn]] void fail(const QString &what, const QVariant &value)
{
    throw FormatException(QStringLiteral("Unexpected %1 in a music library answer").arg(what), value.toString());
}

bool isAbsent(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

QVariantMap mapOf(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        fail(QStringLiteral("entry"), value);
    return value.toMap();
}

// Absent and null both give an empty text, so callers can't tell them from a text sent empty; a
// number is refused, not converted.
QString textOr(const QVariantMap &map, const char *key)
{
    const QVariant value = map.value(QLatin1String(key));
    if (isAbsent(value))
        return {};
    if (value.typeId() != QMetaType::QString)
        fail(QLatin1String(key), value);
    return value.toString();
}

// A number cut towards zero to an integer, as the host may send whole numbers as reals.
std::optional<qint64> integerOf(const QVariantMap &map, const char *key)
{
    const QVariant value = map.value(QLatin1String(key));
    if (isAbsent(value))
        return std::nullopt;
    if (!ChannelAnswer::isNumber(value))
        fail(QLatin1String(key), value);
    // Reals take their own path because toLongLong would round them: here 215.9 gives 215 and -2.7
    // gives -2. NaN and infinity are refused first, as casting them to an integer is undefined.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double real = value.toDouble();
        if (!std::isfinite(real))
            fail(QLatin1String(key), value);
        return qint64(std::trunc(real));
    }
    return value.toLongLong();
}

std::optional<int> smallIntegerOf(const QVariantMap &map, const char *key)
{
    const std::optional<qint64> value = integerOf(map, key);
    return value ? std::optional<int>(int(*value)) : std::nullopt;
}

QVariantList listOf(const QVariant &answer)
{
    if (isAbsent(answer))
        return {};
    if (answer.typeId() != QMetaType::QVariantList)
        fail(QStringLiteral("answer"), answer);
    return answer.toList();
}

} // namespace

MusicLibraryAccess parseAccess(const QVariant &answer)
{
    if (answer.typeId() == QMetaType::QString) {
        const QString text = answer.toString();
        for (size_t i = 0; i < kAccessNames.size(); ++i)
            if (text == QLatin1String(kAccessNames[i]))
                return MusicLibraryAccess(i);
    }
    // Null, non-string answers and unmatched names end here; the comparison is case sensitive, so
    // "Denied" does too.
    return MusicLibraryAccess::unsupported;
}

QString accessName(MusicLibraryAccess access)
{
    return QLatin1String(kAccessNames[size_t(access)]);
}

// The id is converted without a type check: a numeric 7 becomes "7", a missing id an empty string.
// The braces fill LibraryAlbum by position.
LibraryAlbum albumFromMap(const QVariant &value)
{
    const QVariantMap map = mapOf(value);
    return {map.value(QStringLiteral("id")).toString(), textOr(map, "title"), textOr(map, "artist")};
}

LibraryTrack trackFromMap(const QVariant &value)
{
    const QVariantMap map = mapOf(value);
    LibraryTrack track;
    track.id = map.value(QStringLiteral("id")).toString();
    track.title = textOr(map, "title");
    track.number = smallIntegerOf(map, "number");
    track.disc = smallIntegerOf(map, "disc");
    track.durationMs = integerOf(map, "durationMs");
    const QVariant playable = map.value(QStringLiteral("playable"));
    // Without a value the track keeps the struct's default, true.
    if (!isAbsent(playable)) {
        if (playable.typeId() != QMetaType::Bool)
            fail(QStringLiteral("playable"), playable);
        track.playable = playable.toBool();
    }
    return track;
}

// One bad entry throws out of the loop, so no partial list is returned.
QList<LibraryAlbum> albumsFrom(const QVariant &answer)
{
    QList<LibraryAlbum> albums;
    for (const QVariant &entry : listOf(answer))
        albums.append(albumFromMap(entry));
    return albums;
}

QList<LibraryTrack> tracksFrom(const QVariant &answer)
{
    QList<LibraryTrack> tracks;
    for (const QVariant &entry : listOf(answer))
        tracks.append(trackFromMap(entry));
    return tracks;
}

} // namespace quorvale::music_library_records
