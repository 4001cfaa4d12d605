#include "data/repositories/collection_query.h"

#include <QByteArray>

#include <algorithm>

namespace quorvale {

namespace {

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

// 64 lower-case hex digits: the spelling of the hashes the image store names its files by.
bool isHexHash(const QString &text)
{
    return text.size() == 64 && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

} // namespace

size_t qHash(const CollectionQuery &query, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, enumIndex(query.view));
    seed = combine(seed, enumIndex(query.sort));
    seed = combine(seed, query.descending);
    seed = combine(seed, query.ids ? qHashRange(query.ids->begin(), query.ids->end()) + 1 : 0);
    seed = combine(seed, query.releaseId.value_or(QString()));
    seed = combine(seed, query.artistNorm.value_or(QString()));
    seed = hashGroups(query.includeGenres, seed);
    seed = hashGroups(query.excludeGenres, seed);
    seed = combine(seed, query.limit.value_or(-1));
    return seed;
}

CollectionItem::CollectionItem()
{
    // Default items share one set of values until one of them is written.
    static const QSharedDataPointer<Data> empty = [] {
        QSharedDataPointer<Data> values(new Data);
        values->release = noRelease();
        return values;
    }();
    d = empty;
}

std::optional<QString> CollectionItem::coverHash() const
{
    if (d->present & TextCover)
        return d->coverText;
    if (!(d->present & HexCover))
        return std::nullopt;
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(d->cover.data()), qsizetype(d->cover.size())).toHex());
}

void CollectionItem::setCoverHash(const std::optional<QString> &hash)
{
    d->present &= quint8(~(HexCover | TextCover));
    d->coverText = QString();
    d->cover = {};
    if (!hash)
        return;
    if (!isHexHash(*hash)) {
        d->coverText = *hash;
        d->present |= TextCover;
        return;
    }
    const QByteArray bytes = QByteArray::fromHex(hash->toLatin1());
    std::copy(bytes.cbegin(), bytes.cend(), d->cover.begin());
    d->present |= HexCover;
}

void CollectionItem::setText(QString &into, Present which, std::optional<QString> text)
{
    d->present = text ? quint8(d->present | which) : quint8(d->present & ~which);
    into = text ? std::move(*text) : QString();
}

CollectionRelease &CollectionItem::ownRelease()
{
    if (d->release->ref.loadRelaxed() != 1)
        d->release = QExplicitlySharedDataPointer<const CollectionRelease>(new CollectionRelease(*d->release));
    return const_cast<CollectionRelease &>(*d->release);
}

bool CollectionItem::operator==(const CollectionItem &other) const
{
    if (_releaseEditions != other._releaseEditions || _location != other._location)
        return false;
    if (d == other.d)
        return true;
    const Data &a = *d;
    const Data &b = *other.d;
    const CollectionRelease &r = *a.release;
    const CollectionRelease &s = *b.release;
    return a.editionId == b.editionId && a.label == b.label && a.catalogNumber == b.catalogNumber
        && a.coverText == b.coverText && a.cover == b.cover && a.year == b.year && a.copyCount == b.copyCount
        && a.mediaType == b.mediaType && a.format == b.format && a.present == b.present
        && (a.release == b.release
            || (r.id == s.id && r.title == s.title && r.artistDisplay == s.artistDisplay && r.originalYear == s.originalYear));
}

} // namespace quorvale
