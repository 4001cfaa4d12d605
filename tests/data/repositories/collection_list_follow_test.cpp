// Lists that refresh only the entries a write can affect must always equal a full read.
#include "collection_test_support.h"

#include "data/db/database_connection.h"
#include "data/db/key_capture.h"
#include "data/repositories/collection_list_sql.h"
#include "data/repositories/collection_list_state.h"

#include <QRandomGenerator>
#include <QTest>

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

QList<CollectionQuery> queries()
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
    return list;
}

} // namespace

TEST_F(FollowedLists, EveryWriteLeavesEachListEqualToAFullRead)
{
    seed();
    QList<std::shared_ptr<CollectionItemsStream>> streams;
    const QList<CollectionQuery> all = queries();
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

// Which writes are refreshed in part, and which need the whole list read again.
TEST_F(FollowedLists, OnlyWritesWhoseRowsAreKnownRefreshInPart)
{
    seed();
    CollectionListState state{CollectionQuery()};
    StreamChanges pending;
    QObject context;
    db->watchChanges(CollectionListSql::tables(), &context, [&](const QSet<QString> &tables, const ChangedKeys &keys) {
        pending.tables.unite(tables);
        pending.keys.merge(keys);
    });
    const auto refresh = [&] {
        // The notice of a write arrives through the event loop; a busy machine can take its time.
        if (!pending.initial) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !pending.tables.isEmpty(); }, 5000)) << "no notice of the write";
        }
        QTest::qWait(20);
        StreamChanges changes = std::exchange(pending, StreamChanges{false, {}, {}});
        const QList<CollectionItem> items = await(db->run([&](DatabaseConnection &c) { return state.refresh(c, changes); }));
        EXPECT_EQ(items, await(repo.items(CollectionQuery())));
        return state.lastWasPartial();
    };
    pending.initial = true;
    EXPECT_FALSE(refresh()) << "the first load reads everything";

    struct Case {
        const char *what;
        std::function<void()> write;
        bool partial;
    };
    const QList<Case> cases{
        {"a copy's seller", [&] { write(kCopies, copies.first(), {{QStringLiteral("seller"), QStringLiteral("x")}}); }, true},
        {"a copy to another edition", [&] { write(kCopies, copies.first(), {{QStringLiteral("edition_id"), editions.last()}}); }, true},
        {"a release's title", [&] { write(kReleases, releases.first(), {{QStringLiteral("title_norm"), QStringLiteral("zzz")}}); }, true},
        {"an added record", [&] { addNew(); }, true},
        {"a compartment's name", [&] { write(QStringLiteral("compartments"), compartments.first(), {{QStringLiteral("name"), QStringLiteral("Z")}}); }, false},
        {"a notice given by hand", [&] { db->notifyUpdates({kCopies}); }, false},
        {"a write too large to list", [&] {
             await(writer.run([&](SyncTransaction &t) {
                 for (int i = 0; i <= KeyCapture::kValueLimit; ++i)
                     t.writeFields(kCopies, QStringLiteral("bulk-%1").arg(i), {{QStringLiteral("edition_id"), QStringLiteral("e-%1").arg(i)}});
             }));
         }, false},
    };
    for (const Case &c : cases) {
        c.write();
        EXPECT_EQ(refresh(), c.partial) << c.what;
    }
}
