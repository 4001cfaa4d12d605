// Three devices edit one collection concurrently and sync in random orders through a shared
// storage until they agree: the same rows, the same images, the conflicts the merge records, no
// temporary files left, and a further run that moves nothing.
#include "sync_fixture.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Drives three simulated devices through seeded random edits and syncs against one shared storage,
// then checks that they end up identical. The test first plants one disputed title on two devices,
// then runs random steps, then settles the group by syncing until a round moves nothing. Only
// after that are tables, images and conflicts compared, with the first device as the yardstick.
// All random choices draw on one generator and all new ids on one counter, so adding or reordering
// a draw changes every later step of a seed.
class Collectors {
public:
    Collectors(const SharedStorage &storage, unsigned seed) : _random(seed)
    {
        for (const char *id : {"a1b2c3d4e5f60718", "0f1e2d3c4b5a6978", "9988776655443322"})
            _peers.push_back(std::make_unique<SyncPeer>(QString::fromLatin1(id), storage.transport()));
    }

    SyncPeer &peer(int i) { return *_peers[size_t(i)]; }
    int size() const { return int(_peers.size()); }

    // One random step: an edit on one device, or one device's sync.
    void step()
    {
        SyncPeer &p = *_peers[size_t(below(size()))];
        // The draw 0 to 89 becomes a shift of -20 to 69, so a clock can also step back and a later
        // edit can carry an earlier time.
        p.device.wall += below(90) - 20; // clocks mostly advance, at different paces
        // Draws 4 and 5 both reach the default, so about a third of the steps are syncs and edits
        // pile up between them.
        switch (below(6)) {
        case 0:
            addRecord(p);
            break;
        case 1:
            editTitle(p);
            break;
        case 2:
            deleteCopy(p);
            break;
        case 3:
            attachCover(p);
            break;
        default:
            p.sync();
        }
    }

    // Syncs every device in a random order, round after round, until a round moves nothing.
    int settle()
    {
        for (int round = 1; round <= 6; ++round) {
            std::vector<int> order(static_cast<size_t>(size()));
            std::iota(order.begin(), order.end(), 0);
            std::shuffle(order.begin(), order.end(), _random);
            bool moved = false;
            // The compound assignment does not short-circuit, so every device still syncs after
            // one has moved something.
            for (int i : order)
                moved |= peer(i).sync() != SyncReport{};
            if (!moved)
                return round;
        }
        // Six rounds that all moved something count as failure; otherwise the result is the number
        // of the quiet round, at least 1.
        return -1;
    }

private:
    // Both ends are inclusive, so n must be at least 1; callers picking from a list check first
    // that it is not empty.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_random); }
    // The counter is shared by all devices and kinds, so two devices never create the same id:
    // release-1, edition-2, copy-3.
    QString id(const char *kind) { return QStringLiteral("%1-%2").arg(QLatin1String(kind)).arg(++_next); }
    // The fixed order makes a drawn index mean the same row each time a seed is replayed.
    QStringList live(SyncPeer &p, const char *table)
    {
        return p.device.rows(QStringLiteral("SELECT id FROM %1 WHERE deleted = 0 ORDER BY id").arg(QLatin1String(table)));
    }

    void addRecord(SyncPeer &p)
    {
        const QString release = id("release");
        const QString edition = id("edition");
        await(p.device.writer.run([&](SyncTransaction &t) {
            t.writeFields(QStringLiteral("releases"), release, {{QStringLiteral("title"), QStringLiteral("Album ") + release}});
            t.writeFields(QStringLiteral("editions"), edition, {{QStringLiteral("release_id"), release}});
            t.writeFields(QStringLiteral("copies"), id("copy"), {{QStringLiteral("edition_id"), edition}});
        }));
    }
    // Any release but the one whose concurrent edit the test follows.
    void editTitle(SyncPeer &p)
    {
        QStringList releases = live(p, "releases");
        releases.removeAll(QStringLiteral("release-disputed"));
        if (!releases.isEmpty())
            p.device.write(QStringLiteral("releases"), releases[below(int(releases.size()))],
                           {{QStringLiteral("title"), QStringLiteral("Edited %1").arg(++_next)}});
    }
    // Another device that has not yet received the deletion still lists the copy as live and may
    // delete it too.
    void deleteCopy(SyncPeer &p)
    {
        const QStringList copies = live(p, "copies");
        if (!copies.isEmpty())
            await(p.device.writer.softDelete(QStringLiteral("copies"), copies[below(int(copies.size()))]));
    }
    void attachCover(SyncPeer &p)
    {
        const QStringList editions = live(p, "editions");
        if (!editions.isEmpty())
            p.attachCover(id("image"), editions[below(int(editions.size()))], ++_next);
    }

    std::mt19937 _random;
    std::vector<std::unique_ptr<SyncPeer>> _peers;
    int _next = 0;
};

class SyncConvergenceTest : public ::testing::TestWithParam<QString> {
protected:
    // Skipping here keeps the test body from running; the folder kind needs no server and is not
    // skipped.
    void SetUp() override
    {
        if (GetParam() == SharedStorage::webdavKind && WebDavServer::executable().isEmpty())
            GTEST_SKIP() << "lighttpd is not installed";
    }
};

// Ordered by id so that the lists of two devices can be compared entry by entry.
QStringList conflictsOn(SyncPeer &p, const QString &row)
{
    return p.device.rows(QStringLiteral("SELECT entity, row_id, field, winner_value, loser_value, winner_device, "
                                        "loser_device, resolved FROM sync_conflicts WHERE row_id = ? ORDER BY id"),
                         {row});
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Storages, SyncConvergenceTest,
                         ::testing::Values(SharedStorage::folderKind, SharedStorage::webdavKind),
                         [](const auto &info) { return info.param.toStdString(); });

TEST_P(SyncConvergenceTest, DevicesAgreeAfterConcurrentEditsInRandomOrders)
{
    for (unsigned seed : {7u, 2024u}) {
        SCOPED_TRACE(seed);
        SharedStorage shared(GetParam());
        ASSERT_EQ(shared.unavailable(), QString());
        Collectors devices(shared, seed);

        // Two devices set one title concurrently; the third only receives both.
        const QString disputed = QStringLiteral("release-disputed");
        // Both devices must hold this first version before they edit it, so that the two later
        // titles compete over a shared starting point.
        devices.peer(0).device.write(QStringLiteral("releases"), disputed, {{QStringLiteral("title"), QStringLiteral("Start")}});
        devices.peer(0).sync();
        devices.peer(1).sync();
        // No sync happens between the two writes, so neither device knows of the other's title.
        // The clocks, 10 apart, make the second device's write the later one.
        devices.peer(0).device.wall = 50000;
        devices.peer(1).device.wall = 50010;
        devices.peer(0).device.write(QStringLiteral("releases"), disputed, {{QStringLiteral("title"), QStringLiteral("From A")}});
        devices.peer(1).device.write(QStringLiteral("releases"), disputed, {{QStringLiteral("title"), QStringLiteral("From B")}});

        for (int i = 0; i < 80; ++i)
            devices.step();
        ASSERT_GT(devices.settle(), 0) << "still moving after six rounds";

        const QStringList tables = devices.peer(0).device.synchronisedTables();
        const QStringList blobs = devices.peer(0).blobs();
        const QStringList conflicts = conflictsOn(devices.peer(0), disputed);
        // Without at least one image, the comparison of image lists below would pass on empty
        // lists.
        EXPECT_GT(blobs.size(), 0);
        for (int i = 0; i < devices.size(); ++i) {
            SCOPED_TRACE(i);
            SyncPeer &p = devices.peer(i);
            EXPECT_EQ(p.device.synchronisedTables(), tables);
            EXPECT_EQ(p.blobs(), blobs);
            EXPECT_EQ(conflictsOn(p, disputed), conflicts);
            EXPECT_EQ(p.sync(), SyncReport{}); // nothing left to move
            EXPECT_EQ(p.pending(), 0);
        }
        // The later write wins everywhere and every device records the loss once, naming the same winner.
        const QString b = devices.peer(1).device.id;
        const QString a = devices.peer(0).device.id;
        // One entry means one recorded conflict. The values are stored as JSON text, hence the
        // inner quotes, and the final 0 is the resolved column.
        EXPECT_EQ(conflicts, (QStringList{"releases|release-disputed|title|\"From B\"|\"From A\"|" + b + "|" + a + "|0"}));
        // Section -1 is the part after the last slash, so the check looks at the file name and not
        // at its folders.
        for (const QString &file : shared.files())
            EXPECT_FALSE(file.section(QLatin1Char('/'), -1).startsWith(".tmp-")) << file.toStdString();
    }
}
