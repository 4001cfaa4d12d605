// The collection browser's list: every view, sort order and restriction on one small collection.
#include "collection_test_support.h"

using namespace quorvale;
using namespace quorvale::test;

namespace {

// SetUp fills a small collection from a table of seeds and remembers each edition id under a short
// key such as E1. The tests run queries through repo.items and turn the resulting ids back into
// keys, so an expected list reads as an order of seeds. The seeds differ in format, year, label,
// genre, date and place so that the views and sort orders can be told apart. Later tests check the
// fields of single items, the counters and genre lists, and how query values compare.
struct Seed {
    const char *key;
    const char *title;
    const char *artist;
    ReleaseFormat format;
    int year;
    // A null pointer means no label: SetUp then leaves the record's label unset.
    const char *label;
    QStringList genres;
    QStringList styles;
    QList<qint64> added; // one copy per time (seconds)
    // When true, the copies go into the one compartment that SetUp creates; otherwise they have no
    // place.
    bool located;
};

struct CollectionBrowse : CollectionFixture {
    QHash<QString, QString> keyOf; // edition id -> key

    // The shelf has to exist before the seeds are added, because the drafts of located copies name
    // its compartment id.
    void SetUp() override
    {
        const QStringList k = shelf(QStringLiteral("s1"), QStringLiteral("Wall"), {QStringLiteral("Compartment A")});
        // Several seeds carry a special case. E2 has two copies, E4 has no label, and E5 has the
        // genre "rock" in lower case beside the style "Rock".
        const QList<Seed> seeds{
            {"E1", "Abbey Road", "The Beatles", ReleaseFormat::lp, 1969, "Apple", {"Rock"}, {}, {1000}, true},
            {"E2", "Blue", "Joni Mitchell", ReleaseFormat::inch7, 1971, "Reprise", {"Folk"}, {"Folk Rock"}, {2000, 3000}, false},
            {"E3", "Kind of Blue", "Miles Davis", ReleaseFormat::cd, 1959, "Columbia", {"Jazz"}, {}, {4000}, false},
            {"E4", "Zebra", "Abba", ReleaseFormat::lp, 1980, nullptr, {"Pop"}, {}, {500}, true},
            {"E5", "Heroes", "David Bowie", ReleaseFormat::cdSingle, 1977, "RCA", {"rock"}, {"Art Rock", "Rock"}, {5000}, true},
        };
        for (const Seed &seed : seeds) {
            MetadataRelease r = release(QString::fromUtf8(seed.title), {credit(QString::fromUtf8(seed.artist))});
            r.format = seed.format;
            r.mediaType = mediaTypeOf(seed.format);
            r.year = seed.year;
            if (seed.label)
                r.label = QString::fromUtf8(seed.label);
            r.genres = seed.genres;
            r.styles = seed.styles;
            // It is empty on the first pass, so add creates the edition. Later passes hand that id
            // back and add further copies: E2 gets its edition with the copy at 2000 and a second
            // copy at 3000.
            std::optional<QString> edition;
            for (qint64 seconds : seed.added) {
                CopyDraft draft = seed.located ? inCompartment(k[0]) : CopyDraft();
                draft.dateAdded = QDateTime::fromSecsSinceEpoch(seconds);
                edition = add(r, draft, {}, edition).editionId;
            }
            keyOf.insert(*edition, QString::fromUtf8(seed.key));
        }
    }
    // This searches the hash by value, so the keys must be unique. An unknown key gives an empty
    // string.
    QString id(const char *key) const { return keyOf.key(QString::fromUtf8(key)); }
    // An edition that is missing from keyOf appears as an empty string, so an unexpected item
    // still breaks the comparison instead of vanishing.
    QStringList keys(const CollectionQuery &query)
    {
        QStringList list;
        for (const CollectionItem &item : await(repo.items(query)))
            list.append(keyOf.value(item.editionId()));
        return list;
    }
};

// The defaults mean that a case naming just a view is expected in ascending artist order.
CollectionQuery query(CollectionView view, CollectionSort sort = CollectionSort::artist, bool descending = false)
{
    CollectionQuery q;
    q.view = view;
    q.sort = sort;
    q.descending = descending;
    return q;
}

// The query is taken by value, so the change touches a copy and a table entry can state its
// variation in one expression.
template<typename Change>
CollectionQuery with(CollectionQuery q, Change change)
{
    change(q);
    return q;
}

} // namespace

// Genre names are matched against genres and styles, with case counting: "Rock" finds E5 through
// its style, not through its genre "rock". An item must satisfy all include groups, so "Rock" and
// "Art Rock" in separate groups leave E5. One name of an exclude group is enough to drop an item.
// An empty include group matches nothing, while an empty exclude group drops nothing. An id list
// that is set but empty also gives nothing.
TEST_F(CollectionBrowse, EveryViewSortAndRestrictionGivesItsOrder)
{
    using V = CollectionView;
    using S = CollectionSort;
    struct Case {
        const char *name;
        CollectionQuery query;
        QStringList expected;
    };
    // By artist, "The Beatles" ranks under B, but "David Bowie" ranks under D. Sorting by genre
    // gives the artist order here, not an alphabetical order of genres. An item without a label
    // comes first under the label sort. The recent view runs from newest to oldest even when a
    // title sort is asked for. The CD view takes in the CD single E5, and the EP view takes in the
    // 7-inch E2.
    const QList<Case> cases{
        {"artist", query(V::all), {"E4", "E1", "E5", "E2", "E3"}},
        {"artist descending", query(V::all, S::artist, true), {"E3", "E2", "E5", "E1", "E4"}},
        {"genre", query(V::all, S::genre), {"E4", "E1", "E5", "E2", "E3"}},
        {"title", query(V::all, S::title), {"E1", "E2", "E5", "E3", "E4"}},
        {"title descending", query(V::all, S::title, true), {"E4", "E3", "E5", "E2", "E1"}},
        {"year", query(V::all, S::year), {"E3", "E1", "E2", "E5", "E4"}},
        {"added", query(V::all, S::added), {"E4", "E1", "E2", "E3", "E5"}},
        {"added descending", query(V::all, S::added, true), {"E5", "E3", "E2", "E1", "E4"}},
        {"label", query(V::all, S::recordLabel), {"E4", "E1", "E3", "E5", "E2"}},
        {"vinyl", query(V::vinyl), {"E4", "E1", "E2"}},
        {"vinyl LP", query(V::vinylLp), {"E4", "E1"}},
        {"vinyl EP", query(V::vinylEp), {"E2"}},
        {"CD", query(V::cd, S::year), {"E3", "E5"}},
        {"recent ignores sort", query(V::recent, S::title), {"E5", "E3", "E2", "E1", "E4"}},
        {"recent with limit", with(query(V::recent), [](auto &q) { q.limit = 2; }), {"E5", "E3"}},
        {"unlocated", query(V::unlocated), {"E2", "E3"}},
        {"duplicates", query(V::duplicates), {"E2"}},
        {"limit", with(query(V::all), [](auto &q) { q.limit = 1; }), {"E4"}},
        {"no ids", with(query(V::all), [](auto &q) { q.ids = QStringList(); }), {}},
        {"artist norm", with(query(V::all), [](auto &q) { q.artistNorm = QStringLiteral("abba"); }), {"E4"}},
        {"genre Rock (case counts)", with(query(V::all), [](auto &q) { q.includeGenres = {{"Rock"}}; }), {"E1", "E5"}},
        {"style only", with(query(V::all), [](auto &q) { q.includeGenres = {{"Folk Rock"}}; }), {"E2"}},
        {"two include groups", with(query(V::all), [](auto &q) { q.includeGenres = {{"Rock"}, {"Art Rock"}}; }), {"E5"}},
        {"empty include group", with(query(V::all), [](auto &q) { q.includeGenres = {{}}; }), {}},
        {"exclude", with(query(V::all), [](auto &q) { q.excludeGenres = {{"Rock", "Jazz"}}; }), {"E4", "E2"}},
        {"empty exclude group", with(query(V::all), [](auto &q) { q.excludeGenres = {{}}; }), {"E4", "E1", "E5", "E2", "E3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keys(c.query), c.expected);
    }
    // Search hits keep their ranking under the default sort, not under another.
    CollectionQuery hits = query(V::all);
    // The ids are given in an order that differs from the artist order E4, E1, E3, so the result
    // shows which of the two was used.
    hits.ids = QStringList{id("E3"), id("E1"), id("E4")};
    EXPECT_EQ(keys(hits), (QStringList{"E3", "E1", "E4"}));
    hits.sort = S::title;
    EXPECT_EQ(keys(hits), (QStringList{"E1", "E3", "E4"}));
    CollectionQuery ofRelease = query(V::all);
    // E2 has two copies yet is listed once, because an item stands for an edition.
    ofRelease.releaseId = await(repo.editionById(id("E2")))->releaseId;
    EXPECT_EQ(keys(ofRelease), QStringList{"E2"});
}

TEST_F(CollectionBrowse, ItemsCarryCountsCoverPlaceAndSecondEditions)
{
    const QList<CollectionItem> items = await(repo.items(query(CollectionView::all)));
    // The key must belong to a listed edition, since the iterator found is dereferenced directly.
    const auto item = [&](const char *key) {
        return *std::find_if(items.begin(), items.end(), [&](const CollectionItem &i) { return i.editionId() == id(key); });
    };
    EXPECT_EQ(item("E2").copyCount(), 2);
    EXPECT_EQ(item("E2").format(), ReleaseFormat::inch7);
    EXPECT_EQ(item("E2").location(), std::nullopt);
    // A default compartment name is shown in the current language (German before any choice).
    EXPECT_EQ(item("E1").location(), std::optional<QString>(QStringLiteral("Wall · Fach A")));
    EXPECT_EQ(item("E4").label(), std::nullopt);
    EXPECT_EQ(item("E1").releaseEditions(), 1);

    // A second owned edition of the release makes both duplicates; a front image becomes the cover.
    MetadataRelease second = release(QStringLiteral("Abbey Road"), {credit(QStringLiteral("The Beatles"))});
    // Title and artist match E1, so the new edition joins that release. The CD format puts it into
    // the CD view that is read below.
    second.mediaType = MediaType::cd;
    second.format = ReleaseFormat::cd;
    // The back image is given first on purpose: the cover must be chosen by kind, not by position.
    // The draft has no date, and the edition then sorts after the seeds, whose dates lie near
    // 1970.
    const QString e6 = add(second, {}, {image(QStringLiteral("back"), ImageKind::back), image(QStringLiteral("front"))}).editionId;
    keyOf.insert(e6, QStringLiteral("E6"));
    // E1 still has a single copy and is listed because its release now has two editions. E2 is
    // listed for its two copies.
    EXPECT_EQ(keys(query(CollectionView::duplicates, CollectionSort::added)), (QStringList{"E1", "E2", "E6"}));
    // The CD view now holds E3, E5 and E6 in order of date, so the last item is the edition just
    // added.
    const QList<CollectionItem> after = await(repo.items(query(CollectionView::cd, CollectionSort::added)));
    EXPECT_EQ(after.last().coverHash(), std::optional<QString>(QStringLiteral("front")));
    EXPECT_EQ(after.last().releaseEditions(), 2);
}

TEST_F(CollectionBrowse, CountersGenresAndGenreGroups)
{
    auto stats = repo.watchStats();
    // The watcher has to deliver before value() can be dereferenced, so a missing first emission
    // ends the test here.
    ASSERT_TRUE(firstEmission(*stats));
    EXPECT_EQ(*stats->value(), (CollectionStats{4, 2, 5, 6, 1, 3}));
    // Spellings that differ in case stay separate and upper case sorts first, so "Rock" comes
    // before "rock". Names used just as styles, such as "Folk Rock", are not in this list.
    EXPECT_EQ(await(repo.allGenres()), (QStringList{"Folk", "Jazz", "Pop", "Rock", "rock"}));
    EXPECT_EQ(await(repo.allStyles()), (QStringList{"Art Rock", "Folk Rock", "Rock"}));
    const QList<GenreGroup> groups = await(repo.genreGroups());
    // The five genre names make four groups, because "Rock" and "rock" share the key "rock". The
    // size is asserted first since first() and last() need a list that is not empty.
    ASSERT_EQ(groups.size(), 4);
    EXPECT_EQ(groups.last(), (GenreGroup{QStringLiteral("rock"), QStringLiteral("Rock"), {"Rock", "rock"}}));
    EXPECT_EQ(groups.first().label, QStringLiteral("Folk"));
}

TEST(CollectionQueryValue, EqualValuesAreEqualAndHashAlike)
{
    CollectionQuery a;
    a.ids = QStringList{"x", "y"};
    a.includeGenres = {{"Rock", "rock"}};
    CollectionQuery b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // The order of ids carries the ranking of search hits, so the same ids in another order make a
    // different query.
    b.ids = QStringList{"y", "x"};
    EXPECT_NE(a, b);
    CollectionQuery none;
    CollectionQuery empty;
    // No id list means no restriction, while an empty one matches nothing. If the two compared
    // equal, one query could be taken for the other.
    empty.ids = QStringList();
    EXPECT_NE(none, empty);
}
