// Lists made from the entries kept beside the connection, which read again only the editions a
// write can affect, must always equal a read of the list statement.
#include "collection_test_support.h"

#include "data/db/database_connection.h"
#include "data/repositories/collection_entries.h"
#include "data/repositories/collection_list_sql.h"

#include <QRandomGenerator>
#include <QTest>

#include <tuple>

using namespace quorvale;
using namespace quorvale::test;

namespace {

const QString kCopies = QStringLiteral("copies");
const QString kEditions = QStringLiteral("editions");
const QString kReleases = QStringLiteral("releases");
const QString kImages = QStringLiteral("images");

struct FollowedLists : CollectionFixture {
    QStringList compartments;
    QStringList editions, releases, copies, images;
    QRandomGenerator random{4711};
    int step = 0;

    void seed()
    {
        compartments = shelf(QStringLiteral("s1"), QStringLiteral("Wall"), {QStringLiteral("A"), QStringLiteral("B")});
        for (int i = 0; i < 8; ++i)
            addNew();
        // A second edition of a release and a second copy of an edition.
        editions.append(add(withBarcode(releaseNumber(0), QStringLiteral("4006381333931"))).editionId);
        copies.append(await(repo.addCopy(editions.first(), {})));
        refreshIds();
    }

    MetadataRelease releaseNumber(int n)
    {
        MetadataRelease r = release(QStringLiteral("Album %1").arg(n % 5), {credit(QStringLiteral("Artist %1").arg(n % 3))});
        r.discogsReleaseId = 1000 + n;
        r.year = 1960 + (n * 7) % 40;
        r.genres = n % 2 ? QStringList{QStringLiteral("Rock")} : QStringList{QStringLiteral("Jazz")};
        r.label = QStringLiteral("Label %1").arg(n % 4);
        r.mediaType = n % 3 ? MediaType::vinyl : MediaType::cd;
        return r;
    }

    static MetadataRelease withBarcode(MetadataRelease r, const QString &barcode)
    {
        r.discogsReleaseId = 9999;
        r.barcode = barcode;
        return r;
    }

    void addNew()
    {
        const int n = step++ + 100;
        CopyDraft draft;
        if (n % 3)
            draft.compartmentId = compartments.at(n % 2);
        add(releaseNumber(n), draft, {image(QStringLiteral("%1").arg(n, 64, 10, QLatin1Char('0')))});
        refreshIds();
    }

    void refreshIds()
    {
        const auto ids = [this](const QString &table) {
            return rows(QStringLiteral("SELECT id FROM %1 ORDER BY id").arg(table));
        };
        editions = ids(kEditions);
        releases = ids(kReleases);
        copies = ids(kCopies);
        images = ids(kImages);
    }

    QString any(const QStringList &ids) { return ids.at(random.bounded(int(ids.size()))); }

    void write(const QString &table, const QString &id, const ColumnValues &values)
    {
        await(writer.writeFields(table, id, values));
    }

    // One write of a kind the list depends on; each changes something, so every list loads again.
    void randomWrite()
    {
        const QString mark = QString::number(++step);
        switch (random.bounded(13)) {
        case 0:
            return addNew();
        case 1:
            return write(kCopies, any(copies), {{QStringLiteral("edition_id"), any(editions)}, {QStringLiteral("notes"), mark}});
        case 2:
            return write(kCopies, any(copies), {{QStringLiteral("deleted"), qint64(random.bounded(2))}, {QStringLiteral("notes"), mark}});
        case 3:
            return write(kCopies, any(copies),
                         {{QStringLiteral("compartment_id"), random.bounded(3) ? QVariant(any(compartments)) : QVariant()},
                          {QStringLiteral("notes"), mark}});
        case 4:
            return write(kReleases, any(releases),
                         {{QStringLiteral("title"), QStringLiteral("T") + mark}, {QStringLiteral("title_norm"), QStringLiteral("t") + mark},
                          {QStringLiteral("artist_norm"), QStringLiteral("artist %1").arg(random.bounded(4))}});
        case 5:
            return write(kReleases, any(releases), {{QStringLiteral("deleted"), qint64(random.bounded(2))}, {QStringLiteral("notes"), mark}});
        case 6:
            return write(kEditions, any(editions), {{QStringLiteral("release_id"), any(releases)}, {QStringLiteral("notes"), mark}});
        case 7:
            return write(kEditions, any(editions), {{QStringLiteral("deleted"), qint64(random.bounded(2))}, {QStringLiteral("notes"), mark}});
        case 8:
            return write(kEditions, any(editions),
                         {{QStringLiteral("label"), random.bounded(2) ? QVariant(QStringLiteral("L") + mark) : QVariant()},
                          {QStringLiteral("year"), qint64(1950 + random.bounded(60))},
                          {QStringLiteral("format"), random.bounded(2) ? QStringLiteral("inch7") : QStringLiteral("lp")}});
        case 9: {
            const bool ofEdition = random.bounded(2);
            write(kImages, QStringLiteral("img-") + mark,
                  {{QStringLiteral("owner_type"), ofEdition ? QStringLiteral("edition") : QStringLiteral("release")},
                   {QStringLiteral("owner_id"), ofEdition ? any(editions) : any(releases)},
                   {QStringLiteral("kind"), QStringLiteral("front")},
                   {QStringLiteral("hash"), mark.rightJustified(64, u'f')}, {QStringLiteral("sort_order"), qint64(random.bounded(3) - 1)}});
            return refreshIds();
        }
        case 10:
            return write(kImages, any(images),
                         {{QStringLiteral("owner_id"), random.bounded(2) ? any(editions) : any(releases)},
                          {QStringLiteral("deleted"), qint64(random.bounded(4) == 0)}, {QStringLiteral("sort_order"), qint64(step)}});
        case 11:
            return write(kReleases, any(releases),
                         {{QStringLiteral("genres"), random.bounded(2) ? QStringList{QStringLiteral("Rock")} : QStringList{QStringLiteral("Pop")}},
                          {QStringLiteral("original_year"), random.bounded(2) ? QVariant(qint64(1990 + random.bounded(9))) : QVariant()}});
        default:
            return write(QStringLiteral("compartments"), any(compartments), {{QStringLiteral("name"), QStringLiteral("K") + mark}});
        }
    }
};

QList<CollectionQuery> queries(const QStringList &editions)
{
    QList<CollectionQuery> list;
    for (int sort = 0; sort <= enumIndex(CollectionSort::recordLabel); ++sort) {
        for (bool descending : {false, true}) {
            CollectionQuery query;
            query.sort = CollectionSort(sort);
            query.descending = descending;
            list.append(query);
        }
    }
    for (int view = 1; view <= enumIndex(CollectionView::duplicates); ++view) {
        CollectionQuery query;
        query.view = CollectionView(view);
        list.append(query);
    }
    CollectionQuery rock;
    rock.includeGenres = {{QStringLiteral("Rock")}};
    list.append(rock);
    CollectionQuery notRock;
    notRock.excludeGenres = {{QStringLiteral("Rock")}};
    notRock.sort = CollectionSort::year;
    list.append(notRock);
    CollectionQuery firstFew;
    firstFew.sort = CollectionSort::title;
    firstFew.limit = 3;
    list.append(firstFew);
    CollectionQuery oneArtist;
    oneArtist.artistNorm = QStringLiteral("artist 1");
    list.append(oneArtist);
    // Search hits: ranked under the artist order, else in the order asked for; unknown ids drop out.
    for (CollectionSort sort : {CollectionSort::artist, CollectionSort::title}) {
        CollectionQuery hits;
        hits.sort = sort;
        hits.descending = true;
        hits.ids = QStringList{editions.at(5), editions.at(0), QStringLiteral("missing"), editions.at(2)};
        list.append(hits);
    }
    CollectionQuery noHits;
    noHits.ids = QStringList();
    list.append(noHits);
    CollectionQuery vanishedGroup;
    vanishedGroup.includeGenres = {{}};
    list.append(vanishedGroup);
    return list;
}

} // namespace

TEST_F(FollowedLists, EveryWriteLeavesEachListEqualToAFullRead)
{
    seed();
    QList<std::shared_ptr<CollectionItemsStream>> streams;
    const QList<CollectionQuery> all = queries(editions);
    for (const CollectionQuery &query : all)
        streams.append(repo.watchItems(query));
    for (const auto &stream : streams)
        ASSERT_TRUE(firstEmission(*stream));

    for (int i = 0; i < 120; ++i) {
        QList<int> seen;
        for (const auto &stream : streams)
            seen.append(stream->emissions());
        randomWrite();
        for (qsizetype s = 0; s < streams.size(); ++s) {
            ASSERT_TRUE(emittedAfter(*streams[s], seen[s])) << "step " << i;
            // A load may still be running with a later notice pending: wait for the stream to settle.
            QTest::qWait(0);
        }
        QTest::qWait(20);
        for (qsizetype s = 0; s < streams.size(); ++s) {
            const QList<CollectionItem> expected = await(repo.items(all[s]));
            ASSERT_EQ(*streams[s]->value(), expected) << "step " << i << ", query " << s;
        }
    }
}

// Which writes are followed row by row, and which need the whole collection read again.
TEST_F(FollowedLists, OnlyWritesWhoseRowsAreFollowedReadInPart)
{
    seed();
    using Refresh = CollectionEntries::Refresh;
    const auto refresh = [&] {
        const auto [how, items] = await(db->run([](DatabaseConnection &c) {
            CollectionEntries &entries = CollectionEntries::of(c);
            return std::make_pair(entries.lastRefresh(), entries.list(CollectionQuery()));
        }));
        EXPECT_EQ(items, await(repo.items(CollectionQuery())));
        return how;
    };
    refresh();
    EXPECT_EQ(refresh(), Refresh::None) << "nothing written, nothing read";

    struct Case {
        const char *what;
        std::function<void()> write;
        Refresh expected;
    };
    const QList<Case> cases{
        {"a copy's seller", [&] { write(kCopies, copies.first(), {{QStringLiteral("seller"), QStringLiteral("x")}}); }, Refresh::None},
        {"a copy to another edition", [&] { write(kCopies, copies.first(), {{QStringLiteral("edition_id"), editions.last()}}); }, Refresh::Partial},
        {"a release's title", [&] { write(kReleases, releases.first(), {{QStringLiteral("title_norm"), QStringLiteral("zzz")}}); }, Refresh::Partial},
        {"an added record", [&] { addNew(); }, Refresh::Partial},
        {"a compartment's name", [&] { write(QStringLiteral("compartments"), compartments.first(), {{QStringLiteral("name"), QStringLiteral("Z")}}); }, Refresh::Full},
        {"a notice given by hand", [&] { db->notifyUpdates({kCopies}); }, Refresh::Full},
        {"a write too large to read in part", [&] {
             await(writer.run([&](SyncTransaction &t) {
                 for (int i = 0; i <= CollectionEntries::rereadLimit; ++i)
                     t.writeFields(kCopies, QStringLiteral("bulk-%1").arg(i), {{QStringLiteral("edition_id"), QStringLiteral("e-%1").arg(i)}});
             }));
         }, Refresh::Full},
    };
    for (const Case &c : cases) {
        c.write();
        EXPECT_EQ(refresh(), c.expected) << c.what;
    }
}

// Search hits listed while the entries would have to read the whole collection again read only
// their own rows, with the same result; the next full list reads the collection as before.
TEST_F(FollowedLists, HitsListedBeforeAWholeReadReadOnlyTheirRows)
{
    seed();
    const auto wouldReadAll = [&] {
        return await(db->run([](DatabaseConnection &c) { return CollectionEntries::wouldReadAll(c); }));
    };
    ASSERT_TRUE(firstEmission(*repo.watchItems(CollectionQuery())));
    EXPECT_FALSE(wouldReadAll());

    write(QStringLiteral("compartments"), compartments.first(), {{QStringLiteral("name"), QStringLiteral("Z")}});
    ASSERT_TRUE(wouldReadAll());
    CollectionQuery hits;
    hits.ids = QStringList{editions.at(4), QStringLiteral("missing"), editions.at(1), editions.last()};
    for (bool descending : {false, true}) {
        hits.descending = descending;
        const std::shared_ptr<CollectionItemsStream> found = repo.watchItems(hits);
        ASSERT_TRUE(firstEmission(*found));
        EXPECT_EQ(*found->value(), await(repo.items(hits)));
        EXPECT_EQ(found->value()->size(), 3);
        EXPECT_TRUE(wouldReadAll()) << "the hits alone were read";
    }

    const std::shared_ptr<CollectionItemsStream> all = repo.watchItems(CollectionQuery());
    ASSERT_TRUE(firstEmission(*all));
    EXPECT_FALSE(wouldReadAll());
    const std::shared_ptr<CollectionItemsStream> again = repo.watchItems(hits);
    ASSERT_TRUE(firstEmission(*again));
    EXPECT_EQ(*again->value(), await(repo.items(hits)));
}

// A list opened while the whole collection must be read again first shows its first page, which
// must be exactly the start of the whole list that follows, and the whole must equal the list
// statement's. Lists that end within a page, and search hits, come whole at once.
TEST_F(FollowedLists, AColdListShowsItsFirstPageAndThenTheWholeEqualToAFullRead)
{
    seed();
    while (editions.size() < 130) // more entries than a page, with many ties in every order
        addNew();
    // The editions share a few releases, so nearly all are duplicates. Some move to a release of
    // their own, beside an edition of it whose copies are all deleted; every other one of those gets
    // a second copy.
    for (int i = 3; i + 1 < editions.size(); i += 9) {
        const QString solo = QStringLiteral("solo-%1").arg(i);
        write(kReleases, solo,
              {{QStringLiteral("title"), QStringLiteral("Solo")}, {QStringLiteral("title_norm"), QStringLiteral("solo")},
               {QStringLiteral("artist_display"), QStringLiteral("Artist 1")}, {QStringLiteral("artist_norm"), QStringLiteral("artist 1")}});
        for (const QString &edition : {editions.at(i), editions.at(i + 1)})
            write(kEditions, edition, {{QStringLiteral("release_id"), solo}});
        for (const QString &copy : rows(QStringLiteral("SELECT id FROM copies WHERE edition_id = ?"), {editions.at(i + 1)}))
            write(kCopies, copy, {{QStringLiteral("deleted"), qint64(1)}});
        if (i % 2)
            await(repo.addCopy(editions.at(i), {}));
    }
    // Copies added at one time, across editions and within one: the added order's ties.
    await(db->execute(QStringLiteral("UPDATE copies SET created_at = 5000 + rowid / 3")));
    await(db->execute(QStringLiteral(
        "UPDATE copies SET created_at = 4000 WHERE edition_id IN "
        "(SELECT edition_id FROM copies WHERE deleted = 0 GROUP BY edition_id HAVING count(*) > 1 LIMIT 3)")));
    // More editions without a copy than the year and label orders take as candidates for their
    // first page, all at the start of those orders (no year, no label).
    write(kReleases, QStringLiteral("empty"), {{QStringLiteral("title"), QStringLiteral("Empty")}});
    await(writer.run([](SyncTransaction &t) {
        for (int i = 0; i < 450; ++i)
            t.writeFields(kEditions, QStringLiteral("bare-%1").arg(i), {{QStringLiteral("release_id"), QStringLiteral("empty")}});
    }));
    QList<CollectionQuery> all = queries(editions);
    // The views that count copies in other orders than their own.
    for (const auto &[view, sort, descending] : {std::tuple{CollectionView::duplicates, CollectionSort::added, true},
                                                 std::tuple{CollectionView::duplicates, CollectionSort::year, true},
                                                 std::tuple{CollectionView::unlocated, CollectionSort::title, true},
                                                 std::tuple{CollectionView::unlocated, CollectionSort::added, false},
                                                 std::tuple{CollectionView::cd, CollectionSort::added, false}}) {
        CollectionQuery query;
        query.view = view;
        query.sort = sort;
        query.descending = descending;
        all.append(query);
    }
    for (qsizetype q = 0; q < all.size(); ++q) {
        const CollectionQuery &query = all[q];
        db->notifyUpdates({kCopies});
        const std::shared_ptr<CollectionItemsStream> stream = repo.watchItems(query);
        std::optional<QList<CollectionItem>> page;
        QObject::connect(stream.get(), &LiveStreamBase::previewed, stream.get(), [&] { page = stream->preview(); });
        ASSERT_TRUE(firstEmission(*stream)) << "query " << q;
        EXPECT_FALSE(stream->preview()) << "the page goes with the whole";
        const QList<CollectionItem> whole = await(repo.items(query));
        ASSERT_EQ(*stream->value(), whole) << "query " << q;
        const std::optional<int> limit = CollectionListSql::limitOf(query);
        if (query.ids || (limit && *limit <= 100)) {
            EXPECT_FALSE(page) << "query " << q;
            continue;
        }
        ASSERT_TRUE(page) << "query " << q;
        if (query.view == CollectionView::duplicates) {
            EXPECT_GT(whole.size(), 100) << "a page of duplicates that is not the whole";
        }
        EXPECT_EQ(page->size(), std::min<qsizetype>(whole.size(), 100)) << "query " << q;
        EXPECT_EQ(*page, whole.mid(0, page->size())) << "query " << q;
    }
}

// A list of more entries than the items are made of at once (in slices beside one another) comes
// out whole and in order, each entry with its own place and count of editions.
TEST_F(FollowedLists, AListOfManyThousandEntriesEqualsTheListStatement)
{
    seed();
    // 9,000 editions of 3,000 releases, each with a copy, every third in one of two compartments,
    // written in bulk: the entries read them as a whole.
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 8999) ");
    await(db->execute(numbers + QStringLiteral(
        "INSERT INTO releases (id, created_at, updated_at, title, title_norm, artist_display, artist_norm, original_year) "
        "SELECT printf('many-r-%05d', i / 3), 1, 1, 'T' || (i % 97), 't' || (i % 97), 'A' || (i % 31), 'a' || (i % 31), "
        "CASE WHEN i % 5 = 0 THEN NULL ELSE 1960 + i % 40 END FROM n WHERE i % 3 = 0")));
    await(db->execute(numbers + QStringLiteral(
        "INSERT INTO editions (id, created_at, updated_at, release_id, year, label, catalog_number, catalog_number_norm) "
        "SELECT printf('many-e-%05d', i), 1, 1, printf('many-r-%05d', i / 3), 1970 + i % 30, "
        "CASE WHEN i % 7 = 0 THEN NULL ELSE 'L' || (i % 13) END, 'C' || i, 'c' || i FROM n")));
    await(db->execute(numbers + QStringLiteral(
        "INSERT INTO copies (id, created_at, updated_at, edition_id, compartment_id) "
        "SELECT printf('many-c-%05d', i), 2000000000000 + i % 500, 1, printf('many-e-%05d', i), "
        "CASE i % 3 WHEN 0 THEN ?1 WHEN 1 THEN ?2 END FROM n"), {compartments.at(0), compartments.at(1)}));
    db->notifyUpdates({kCopies});
    for (const auto &[sort, descending] : {std::pair{CollectionSort::artist, false}, std::pair{CollectionSort::year, true},
                                           std::pair{CollectionSort::recordLabel, false}}) {
        CollectionQuery query;
        query.sort = sort;
        query.descending = descending;
        const std::shared_ptr<CollectionItemsStream> stream = repo.watchItems(query);
        ASSERT_TRUE(firstEmission(*stream));
        const QList<CollectionItem> whole = *stream->value();
        ASSERT_GT(whole.size(), 9000);
        ASSERT_EQ(whole, await(repo.items(query))) << "sort " << int(sort);
    }
}

// The kept entries order texts as the list statement does (code points, as UTF-8 bytes), also
// where texts share their first seven or eight units, one is the start of another, or units above
// U+FFFF meet units just below it; and missing labels and catalogue numbers before empty ones.
TEST_F(FollowedLists, TextsThatShareTheirStartOrderAsTheListStatementOrdersThem)
{
    seed();
    while (editions.size() < 24)
        addNew();
    const QStringList texts{QString(), QStringLiteral("a"), QStringLiteral("abcdefg"), QStringLiteral("abcdefgh"),
                            QStringLiteral("abcdefghi"), QStringLiteral("abcdefgha"), QStringLiteral("abcdefgi"),
                            QString::fromUtf8("abcdefg\xEF\xBF\xBD"), QString::fromUtf8("abcdefg\xF0\x9F\x98\x80"),
                            QString::fromUtf8("abcdefg\xEE\x80\x80"), QString::fromUtf8("abc\xF0\x9F\x98\x80x"),
                            QString::fromUtf8("abc\xEE\x80\x80x"), QString::fromUtf8("abc\xEF\xBF\xBDx"),
                            QString::fromUtf8("abc\xED\x9F\xBFx")};
    const auto text = [&](qsizetype i) { return texts.at(i % texts.size()); };
    for (qsizetype i = 0; i < releases.size(); ++i)
        write(kReleases, releases.at(i),
              {{QStringLiteral("artist_norm"), text(i)}, {QStringLiteral("title_norm"), text(3 * i + 1)},
               {QStringLiteral("original_year"), QVariant()}});
    for (qsizetype i = 0; i < editions.size(); ++i)
        write(kEditions, editions.at(i),
              {{QStringLiteral("year"), qint64(1970 + i % 2)},
               {QStringLiteral("label"), i % 5 ? QVariant(text(5 * i)) : QVariant()},
               {QStringLiteral("catalog_number_norm"), i % 4 ? QVariant(text(7 * i + 2)) : QVariant()}});
    for (int sort = 0; sort <= enumIndex(CollectionSort::recordLabel); ++sort) {
        for (bool descending : {false, true}) {
            CollectionQuery query;
            query.sort = CollectionSort(sort);
            query.descending = descending;
            db->notifyUpdates({kCopies});
            const std::shared_ptr<CollectionItemsStream> stream = repo.watchItems(query);
            ASSERT_TRUE(firstEmission(*stream));
            EXPECT_EQ(*stream->value(), await(repo.items(query))) << "sort " << sort << (descending ? " descending" : "");
        }
    }
}

// A short list of the latest additions opened cold walks the copies newest first instead of
// reading the whole collection; it must still equal the full read, whatever the walk meets: ties
// at the last place shown, deleted copies, editions and releases among the newest, an edition
// whose copies were added at several times, and conditions that skip most of the newest copies.
TEST_F(FollowedLists, ALatestAdditionsListReadColdEqualsTheFullReadWithoutReadingEverything)
{
    seed();
    while (editions.size() < 130)
        addNew();
    // Three copies to a time, so a tie falls on the hundredth place.
    for (qsizetype i = 0; i < copies.size(); ++i)
        await(db->execute(QStringLiteral("UPDATE copies SET created_at = ? WHERE id = ?"), {qint64(5000 + i / 3), copies.at(i)}));
    const auto newest = [&](const QString &table) {
        return rows(QStringLiteral("SELECT %1 FROM copies c WHERE c.deleted = 0 ORDER BY c.created_at DESC, c.id LIMIT 1").arg(table)).first();
    };
    const auto update = [&](const QString &table, const QString &set, const QVariantList &args) {
        await(db->execute(QStringLiteral("UPDATE %1 SET %2").arg(table, set), args));
    };

    QList<CollectionQuery> lists;
    CollectionQuery recent;
    recent.view = CollectionView::recent;
    lists.append(recent);
    recent.includeGenres = {{QStringLiteral("Rock")}};
    lists.append(recent);
    recent.includeGenres = {};
    recent.limit = 7;
    lists.append(recent);
    CollectionQuery latestCds;
    latestCds.view = CollectionView::cd;
    latestCds.sort = CollectionSort::added;
    latestCds.descending = true;
    latestCds.limit = 20;
    lists.append(latestCds);

    struct Case {
        const char *what;
        std::function<void()> change;
    };
    const QList<Case> cases{
        {"ties at every time", [] {}},
        {"the newest copy deleted", [&] { update(kCopies, QStringLiteral("deleted = 1 WHERE id = ?"), {newest(QStringLiteral("c.id"))}); }},
        {"the newest edition deleted", [&] { update(kEditions, QStringLiteral("deleted = 1 WHERE id = ?"), {newest(QStringLiteral("c.edition_id"))}); }},
        {"the newest release deleted", [&] {
             update(kReleases, QStringLiteral("deleted = 1 WHERE id = (SELECT release_id FROM editions WHERE id = ?)"),
                    {newest(QStringLiteral("c.edition_id"))});
         }},
        {"an old edition added again", [&] {
             const QString copy = await(repo.addCopy(editions.first(), {}));
             update(kCopies, QStringLiteral("created_at = 9000 WHERE id = ?"), {copy});
         }},
        {"a tie with the copy added again", [&] {
             const QString copy = await(repo.addCopy(editions.at(7), {}));
             update(kCopies, QStringLiteral("created_at = 9000 WHERE id = ?"), {copy});
         }},
        {"forty copies added at one time", [&] {
             update(kCopies, QStringLiteral("created_at = 9500 WHERE id IN (SELECT id FROM copies ORDER BY created_at DESC, id DESC LIMIT 40)"), {});
         }},
    };
    const auto wouldReadAll = [&] {
        return await(db->run([](DatabaseConnection &c) { return CollectionEntries::wouldReadAll(c); }));
    };
    for (const Case &c : cases) {
        c.change();
        for (qsizetype q = 0; q < lists.size(); ++q) {
            db->notifyUpdates({kCopies});
            const std::shared_ptr<CollectionItemsStream> stream = repo.watchItems(lists[q]);
            ASSERT_TRUE(firstEmission(*stream)) << c.what << ", list " << q;
            EXPECT_TRUE(wouldReadAll()) << c.what << ", list " << q << ": the whole collection was read";
            const QList<CollectionItem> read = await(db->run([query = lists[q]](DatabaseConnection &connection) {
                return CollectionEntries::of(connection).list(query);
            }));
            EXPECT_EQ(*stream->value(), read) << c.what << ", list " << q;
            EXPECT_EQ(*stream->value(), await(repo.items(lists[q]))) << c.what << ", list " << q;
            EXPECT_EQ(stream->value()->size(), std::min<qsizetype>(read.size(), *CollectionListSql::limitOf(lists[q])));
        }
    }
}
