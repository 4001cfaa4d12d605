// The shelves read from what is kept beside the connection must always equal a read on a fresh
// connection of the same file, whatever was written, undone, or written by someone else.
#include "shelf_fixture.h"

#include "data/db/database_connection.h"
#include "data/repositories/shelf_repository.h"
#include "data/repositories/shelf_spine_cache.h"
#include "data/sync/sync_transaction.h"

#include <stdexcept>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Runs a series of writes against one seeded collection and after each compares the shelves read
// on the long-lived connection with those read on a newly opened one. SpineWorld seeds the data
// and makes the comparison; the first test walks a table of named writes, the second looks at
// which compartments had their spine lists rebuilt. The steps of a test share one world, so each
// starts from what the earlier ones left, and a read has to fill the cache before a write can show
// how it is kept up.
const QString K1 = QStringLiteral("k1");
const QString K2 = QStringLiteral("k2");

struct SpineWorld : ShelfWorld {
    // Of c0 to c7, the odd ones are CDs bound for k1 and the even ones go to k2, but c6 and c7
    // stay unplaced for later steps. Where i is a multiple of three there is no position: c0 lies
    // in k2 and c3 in k1 without one, while c4 has position 4 in k2.
    void seed()
    {
        twoCompartments();
        for (int i = 0; i < 8; ++i) {
            SeedCopy copy(QStringLiteral("c%1").arg(i));
            copy.by(QStringLiteral("Artist %1").arg(i % 3)).from(1970 + i);
            if (i % 2)
                copy.asCd();
            if (i < 6)
                copy.in(i % 2 ? K1 : K2, i % 3 ? std::optional<int>(i) : std::nullopt);
            this->copy(copy);
        }
        image(QStringLiteral("i-e"), QStringLiteral("e-c1"), QStringLiteral("h-edition"));
        image(QStringLiteral("i-r"), QStringLiteral("r-c1"), QStringLiteral("h-release"));
        // h-release is left without a colour here, so that a later step can supply its first one.
        colour(QStringLiteral("h-edition"), 0xff112233);
    }
    // The first letter of the owner's id decides its type: e-c1 is an edition, r-c1 a release.
    void image(const QString &id, const QString &owner, const QString &hash, int order = 0)
    {
        write("images", id, {{"owner_type", owner.startsWith('e') ? "edition" : "release"}, {"owner_id", owner},
                             {"hash", hash}, {"sort_order", order}});
    }
    void colour(const QString &hash, qint64 argb)
    {
        // A second call with the same hash overwrites the colour; the step that changes a known
        // colour depends on this.
        await(db->execute(QStringLiteral("INSERT INTO image_features (hash, color) VALUES (?1, ?2) "
                                         "ON CONFLICT (hash) DO UPDATE SET color = ?2"),
                          {hash, argb}, {QStringLiteral("image_features")}));
    }

    // The shelves as the kept contents give them, beside the same read on a new connection.
    void expectEqualToAFreshRead(const std::string &step)
    {
        auto cached = [](DatabaseConnection &c) { return ShelfRepository::shelves(c); };
        const QList<ShelfWithStats> kept = await(db->run(std::move(cached)));
        // A new connection to the same file has nothing kept beside it, so this read has to come
        // from the tables.
        DatabaseConnection fresh(folder.file(QStringLiteral("quorvale.sqlite")));
        const QList<ShelfWithStats> read = ShelfRepository::shelves(fresh);
        ASSERT_EQ(kept, read) << step;
        // Two empty lists would also be equal, so a step that lost the shelves on both sides would
        // otherwise pass.
        ASSERT_FALSE(read.isEmpty()) << step;
    }
};

struct Write {
    const char *what;
    std::function<void(SpineWorld &)> run;
};

} // namespace

TEST(ShelfSpineCacheTest, EveryWriteLeavesTheShelvesEqualToAFreshRead)
{
    // The order matters, because the effects add up: c1 goes to k2 in the first step and is
    // therefore among the copies unplaced when k2 is deleted.
    const Write writes[] = {
        {"a copy moved to the other compartment", [](SpineWorld &w) { w.write("copies", "c1", {{"compartment_id", K2}, {"position", 1}}); }},
        {"a copy's position alone", [](SpineWorld &w) { w.write("copies", "c2", {{"position", 40}}); }},
        {"a copy taken off the shelf", [](SpineWorld &w) { w.write("copies", "c3", {{"compartment_id", QVariant()}}); }},
        {"a copy without a place put on it", [](SpineWorld &w) { w.write("copies", "c7", {{"compartment_id", K1}}); }},
        {"a copy deleted", [](SpineWorld &w) { w.write("copies", "c4", {{"deleted", 1}}); }},
        {"a new copy of an edition", [](SpineWorld &w) { w.write("copies", "new", {{"edition_id", "e-c0"}, {"compartment_id", K1}}); }},
        {"an edition turned into a CD", [](SpineWorld &w) { w.write("editions", "e-c0", {{"media_type", "cd"}, {"format", "cd"}}); }},
        {"an edition's disc count", [](SpineWorld &w) { w.write("editions", "e-c2", {{"disc_count", 3}}); }},
        {"an edition deleted", [](SpineWorld &w) { w.write("editions", "e-c5", {{"deleted", 1}}); }},
        {"a release deleted (counted, not drawn)", [](SpineWorld &w) { w.write("releases", "r-c0", {{"deleted", 1}}); }},
        {"a release's artist, which orders copies without a position", [](SpineWorld &w) { w.write("releases", "r-c6", {{"artist_norm", "aaa"}}); }},
        {"a cover colour learnt", [](SpineWorld &w) { w.colour(QStringLiteral("h-release"), 0xff445566); }},
        {"an edition's own front cover before the release's", [](SpineWorld &w) { w.image("i-e2", "e-c2", "h-release", -1); }},
        {"a front cover turned into a back", [](SpineWorld &w) { w.write("images", "i-e", {{"kind", "back"}}); }},
        {"a cover colour changed", [](SpineWorld &w) { w.colour(QStringLiteral("h-release"), 0xff000001); }},
        {"a compartment deleted, its copies unplaced", [](SpineWorld &w) {
             w.write("compartments", K2, {{"deleted", 1}});
             // The ids are collected before the first write, so unplacing copies does not disturb
             // the loop. Rows marked deleted are not filtered out, so c4 is unplaced along with
             // c0, c1 and c2.
             for (const QString &id : w.rows("SELECT id FROM copies WHERE compartment_id = 'k2'"))
                 w.write("copies", id, {{"compartment_id", QVariant()}});
         }},
        {"a run that fails after moving copies", [](SpineWorld &w) {
             auto work = [](SyncTransaction &t) {
                 t.writeFields("copies", "c1", {{"compartment_id", K1}, {"position", 9}});
                 t.writeFields("editions", "e-c1", {{"media_type", "vinyl"}});
                 // Reading the shelves inside the run brings the moves into the kept lists before
                 // the throw undoes them. Without it the cache would never have held anything that
                 // needed taking back.
                 ShelfRepository::shelves(t.connection());
                 throw std::runtime_error("undone");
             };
             EXPECT_THROW(await(w.writer.run(std::move(work))), std::runtime_error);
         }},
        {"another connection's write", [](SpineWorld &w) {
             // This write bypasses the world's own connection. c6 has had no place until now, so a
             // stale list would show by its absence from k1.
             DatabaseConnection other(w.folder.file(QStringLiteral("quorvale.sqlite")));
             other.execute(QStringLiteral("UPDATE copies SET compartment_id = 'k1', position = 2 WHERE id = 'c6'"));
         }},
    };
    SpineWorld w;
    w.seed();
    // This first read also fills the cache, so the first write in the table already meets kept
    // lists.
    w.expectEqualToAFreshRead("seeded");
    for (const Write &write : writes) {
        write.run(w);
        w.expectEqualToAFreshRead(write.what);
        // A failed ASSERT leaves only the function it stands in, so the loop has to ask for it and
        // stop at the first step that differs.
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

// A move reads the two compartments involved again, not every copy: the rest keep their lists.
TEST(ShelfSpineCacheTest, AMoveReadsOnlyTheCompartmentsItTouched)
{
    SpineWorld w;
    w.seed();
    w.compartment(QStringLiteral("k3"), QStringLiteral("s1"), 2);
    // With c7 in it, k3 has a list with storage of its own; an empty list might have no address to
    // compare.
    w.write("copies", "c7", {{"compartment_id", "k3"}});
    auto spinesOf = [](DatabaseConnection &c) {
        QHash<QString, const void *> lists;
        const auto &kept = ShelfSpineCache::of(c).compartments();
        // The address of a list's data serves as its identity: a list left alone keeps it, one
        // built again gets other storage. constData matters here, since it never detaches a shared
        // list.
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            lists.insert(it.key(), it->spines.constData());
        return lists;
    };
    const auto before = await(w.db->run(spinesOf));
    w.write("copies", "c1", {{"compartment_id", K2}, {"position", 1}});
    const auto after = await(w.db->run(spinesOf));
    EXPECT_NE(after.value(K1), before.value(K1));
    EXPECT_NE(after.value(K2), before.value(K2));
    EXPECT_EQ(after.value(QStringLiteral("k3")), before.value(QStringLiteral("k3")));
    // The addresses tell only which lists were rebuilt; this checks that their contents are right
    // too.
    w.expectEqualToAFreshRead("after the move");
}
