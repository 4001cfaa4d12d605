/*
 * Supports the list values with three things: a hash for queries, a compact form of cover hashes,
 * and the copy-on-write steps of list entries. An entry has two levels of sharing, its own values
 * and the release values inside them, and a setter separates just the levels it writes to.
 * Equality uses the same sharing to skip comparisons.
 */
#include "data/repositories/collection_query.h"

#include <QByteArray>


namespace quorvale {

namespace {

// The number of groups goes in first, so moving a group from the included to the excluded list
// changes the hash.
size_t hashGroups(const QList<QStringList> &groups, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, groups.size());
    for (const QStringList &group : groups)
        seed = combine(seed, qHashRange(group.begin(), group.end()));
    return seed;
}

// One empty release for every item not yet given one, so a list of items made first and filled
// afterwards makes no values of its own for them.
const QExplicitlySharedDataPointer<const CollectionRelease> &noRelease()
{
    static const QExplicitlySharedDataPointer<const CollectionRelease> none(new CollectionRelease);
    return none;
}

// The value of a lower-case hex digit, or -1.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

size_t qHash(const CollectionQuery &query, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, enumIndex(query.view));
    seed = combine(seed, enumIndex(query.sort));
    seed = combine(seed, query.descending);
    // No id list adds 0 and an empty list adds 1, as the two mean different things.
    seed = combine(seed, query.ids ? qHashRange(query.ids->begin(), query.ids->end()) + 1 : 0);
    // An absent id and an empty one hash alike here; the comparison of queries still tells them
    // apart.
    seed = combine(seed, query.releaseId.value_or(QString()));
    seed = combine(seed, query.artistNorm.value_or(QString()));
    seed = hashGroups(query.includeGenres, seed);
    seed = hashGroups(query.excludeGenres, seed);
    seed = combine(seed, query.limit.value_or(-1));
    return seed;
}

CoverHash CoverHash::fromUtf8(QByteArrayView text)
{
    CoverHash hash;
    if (text.size() == 2 * qsizetype(hash._bytes.size())) {
        bool hex = true;
        for (std::size_t i = 0; i < hash._bytes.size() && hex; ++i) {
            const int high = hexDigit(text[qsizetype(2 * i)]);
            const int low = hexDigit(text[qsizetype(2 * i + 1)]);
            hex = high >= 0 && low >= 0;
            // For example "a7" gives 10 * 16 + 7 = 167. After a bad digit the byte has no meaning,
            // the loop ends and the bytes are cleared below.
            hash._bytes[i] = quint8(high * 16 + low);
        }
        if (hex) {
            hash._kind = Kind::Hex;
            return hash;
        }
        hash._bytes = {};
    }
    // Empty text also ends here, so it stays distinct from no hash at all.
    hash._kind = Kind::Text;
    hash._text = QString::fromUtf8(text);
    return hash;
}

CoverHash CoverHash::fromText(const std::optional<QString> &text)
{
    return text ? fromUtf8(text->toUtf8()) : CoverHash();
}

std::optional<QString> CoverHash::text() const
{
    switch (_kind) {
    case Kind::None:
        return std::nullopt;
    case Kind::Text:
        return _text;
    case Kind::Hex:
        break;
    }
    // toHex writes lower-case digits, the one spelling fromUtf8 packs, so the text comes back
    // exactly as it was read.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(_bytes.data()), qsizetype(_bytes.size())).toHex());
}

CollectionItem::CollectionItem()
{
    // Default items share one set of values until one of them is written.
    static const QSharedDataPointer<Data> empty = [] {
        QSharedDataPointer<Data> values(new Data);
        // The getters dereference the release without a check, so even an empty item needs one.
        values->release = noRelease();
        return values;
    }();
    d = empty;
}

void CollectionItem::setText(QString &into, Present which, std::optional<QString> text)
{
    // The callers reach `into` through the non-const `d`, which has already separated the shared
    // values, so the reference stays valid here. The bit tells a missing text from an empty one.
    d->present = text ? quint8(d->present | which) : quint8(d->present & ~which);
    into = text ? std::move(*text) : QString();
}

CollectionRelease &CollectionItem::ownRelease()
{
    // Going through `d` first separates the entry's values, and that copy adds a reference to the
    // release. A count of 1 therefore means no other entry sees the release, and it can be written
    // in place.
    if (d->release->ref.loadRelaxed() != 1)
        d->release = QExplicitlySharedDataPointer<const CollectionRelease>(new CollectionRelease(*d->release));
    return const_cast<CollectionRelease &>(*d->release);
}

bool CollectionItem::operator==(const CollectionItem &other) const
{
    // These two lie outside the shared values, so they must be compared before the shortcut for a
    // common `d`.
    if (_releaseEditions != other._releaseEditions || _location != other._location)
        return false;
    if (d == other.d)
        return true;
    const Data &a = *d;
    const Data &b = *other.d;
    const CollectionRelease &r = *a.release;
    const CollectionRelease &s = *b.release;
    return a.editionId == b.editionId && a.label == b.label && a.catalogNumber == b.catalogNumber
        && a.cover == b.cover && a.year == b.year && a.copyCount == b.copyCount
        && a.mediaType == b.mediaType && a.format == b.format && a.present == b.present
        && (a.release == b.release
            || (r.id == s.id && r.title == s.title && r.artistDisplay == s.artistDisplay && r.originalYear == s.originalYear));
}

} // namespace quorvale
