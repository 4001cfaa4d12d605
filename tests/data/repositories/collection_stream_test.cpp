// Streams load again after a committed change of a table they read: coalesced, never for a rollback.
#include "collection_test_support.h"

#include <QTest>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Each test gets a fixture of its own, so emission counts from one test never reach another.
struct CollectionStreams : CollectionFixture {
    // Lets pending notices and loads finish.
    void settle() { QTest::qWait(150); }
};

QStringList titles(const QList<CollectionItem> &items)
{
    QStringList list;
    for (const CollectionItem &item : items)
        list.append(item.title());
    return list;
}

} // namespace

TEST_F(CollectionStreams, ListReEmitsAfterCommitOnlyAndCoalesces)
{
    // The load runs asynchronously, so value() is read only after the first emission; for an empty
    // collection that emission still comes and carries an empty list.
    auto stream = repo.watchItems(CollectionQuery());
    ASSERT_TRUE(firstEmission(*stream));
    EXPECT_EQ(titles(*stream->value()), QStringList());

    ASSERT_TRUE(emitsAfter(*stream, [&] { add(release(QStringLiteral("Blue"), {credit(QStringLiteral("Joni Mitchell"))})); }));
    EXPECT_EQ(titles(*stream->value()), QStringList{"Blue"});

    // A run that fails rolls back and tells nobody.
    settle();
    // The count is taken after settling, so that a late reload caused by the add above can't be
    // mistaken for one caused by the failed run.
    const int before = stream->emissions();
    // The write comes before the throw, so there is a changed table to roll back; throwing first
    // would prove nothing about rollbacks.
    EXPECT_ANY_THROW(await(writer.run([](SyncTransaction &t) {
        t.writeFields(QStringLiteral("copies"), QStringLiteral("c-x"), {{QStringLiteral("edition_id"), QStringLiteral("e-x")}});
        throw std::runtime_error("abandoned");
    })));
    settle();
    EXPECT_EQ(stream->emissions(), before);

    // A burst of commits leads to at most two more loads, the last one complete.
    std::vector<QCoro::Task<AddedCopy>> burst;
    // The tasks are collected first and awaited afterwards, so the adds overlap instead of each
    // settling before the next starts.
    for (int i = 0; i < 5; ++i)
        burst.push_back(repo.addToCollection(release(QStringLiteral("Album %1").arg(i), {credit(QStringLiteral("Band"))}), {}));
    for (auto &task : burst)
        await(std::move(task));
    settle();
    // The earlier count still serves as the base, because the rolled back run added no emission.
    EXPECT_LE(stream->emissions() - before, 2);
    // Six is "Blue" plus "Album 0" to "Album 4".
    EXPECT_EQ(stream->value()->size(), 6);

    // A table the list does not read changes nothing.
    const int quiet = stream->emissions();
    await(wishes.add(QStringLiteral("Someone"), QStringLiteral("Wanted"), std::nullopt, std::nullopt));
    settle();
    EXPECT_EQ(stream->emissions(), quiet);
}

TEST_F(CollectionStreams, EqualQueriesShareOneStream)
{
    CollectionQuery a;
    a.ids = QStringList{QStringLiteral("x"), QStringLiteral("y")};
    CollectionQuery b;
    b.ids = QStringList{QStringLiteral("x"), QStringLiteral("y")};
    // The two queries are separate objects with equal contents, so sharing has to go by value.
    auto first = repo.watchItems(a);
    EXPECT_EQ(repo.watchItems(b), first);
    // The order of the ids is part of the query: x, y and y, x get different streams.
    b.ids = QStringList{QStringLiteral("y"), QStringLiteral("x")};
    EXPECT_NE(repo.watchItems(b), first);
    // Once nobody holds it, it ends; the next watcher gets a fresh one that loads.
    std::weak_ptr<CollectionItemsStream> ended = first;
    // The variable is the last strong owner here, so an expired weak pointer shows that the
    // repository itself keeps no stream alive.
    first.reset();
    EXPECT_TRUE(ended.expired());
    auto again = repo.watchItems(a);
    EXPECT_TRUE(firstEmission(*again));
}

TEST_F(CollectionStreams, DetailFollowsTracksAndShelvesAndStatsFollowCopies)
{
    const QStringList k = shelf(QStringLiteral("s1"), QStringLiteral("Wall"), {QStringLiteral("A")});
    MetadataRelease r = release(QStringLiteral("Low"), {credit(QStringLiteral("Bowie"))});
    r.tracks = {{QStringLiteral("A1"), QStringLiteral("Speed of Life"), {}, {}}};
    const AddedCopy added = add(r, inCompartment(k[0]));
    auto detail = repo.watchEditionDetail(added.editionId);
    auto stats = repo.watchStats();
    ASSERT_TRUE(firstEmission(*detail));
    ASSERT_TRUE(firstEmission(*stats));
    EXPECT_EQ(stats->value()->copies, 1);

    r.tracks[0].title = QStringLiteral("Speed of Life (Remix)");
    ASSERT_TRUE(emitsAfter(*detail, [&] { await(repo.replaceTracks(added.editionId, r.tracks)); }));
    EXPECT_EQ((*detail->value())->tracks.first().title, QStringLiteral("Speed of Life (Remix)"));

    // This goes through the writer and not the repository, so the reload has to come from the
    // commit to the shelves table.
    ASSERT_TRUE(emitsAfter(*detail, [&] {
        await(writer.writeFields(QStringLiteral("shelves"), QStringLiteral("s1"), {{QStringLiteral("name"), QStringLiteral("Den")}}));
    }));
    EXPECT_EQ((*detail->value())->copies.first().location->shelfName, QStringLiteral("Den"));

    // Read before the deletion, since the statistics may reload while the test still waits for the
    // detail; a count taken later could already include that emission, and the wait would time
    // out.
    const int statsSeen = stats->emissions();
    ASSERT_TRUE(emitsAfter(*detail, [&] { await(repo.deleteCopy(added.copyId)); }));
    // The outer value says that the stream has loaded, the inner one whether there is a detail;
    // with its only copy deleted, the edition has none.
    EXPECT_EQ(*detail->value(), std::nullopt);
    ASSERT_TRUE(emittedAfter(*stats, statsSeen));
    EXPECT_EQ(*stats->value(), (CollectionStats{0, 0, 0, 0, 1, 0}));
}
