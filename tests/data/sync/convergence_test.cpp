// Three devices editing the same rows at random and exchanging their change logs in random
// orders all end with the same synchronised tables.
#include "sync_test_support.h"

#include <gtest/gtest.h>

#include <random>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Drives three devices from one generator, so a seed fixes the whole run. Adding, removing or
// reordering a single draw changes everything after it. The standard fixes the output of mt19937
// but not that of the distributions, so another standard library may play a different run for the
// same seed.
class Simulation {
public:
    explicit Simulation(unsigned seed) : _random(seed) {}

    void step()
    {
        SyncDevice &device = pick(_devices);
        // Wall clocks mostly advance, at different paces, and are sometimes set back.
        device.wall += std::uniform_int_distribution<int>(-30, 60)(_random);
        // About three steps in ten exchange and the rest edit, so devices often work on stale rows
        // and produce concurrent changes.
        if (chance(0.3))
            exchange(device, other(device), true);
        else
            edit(device);
    }

    // Every device receives everything the others wrote.
    void settle()
    {
        // One pass over all pairs is enough. Received changes are not logged, so each log holds
        // only its owner's writes, every device fetches them straight from their author, and
        // applying them creates nothing new to pass on.
        for (auto &to : _devices) {
            for (auto &from : _devices) {
                if (to.get() != from.get())
                    exchange(*to, *from, false);
            }
        }
    }

    std::vector<std::unique_ptr<SyncDevice>> &devices() { return _devices; }

private:
    bool chance(double p) { return std::bernoulli_distribution(p)(_random); }
    // Gives 0 to n - 1 and needs n of at least 1, because a range of 0 to -1 is undefined for the
    // distribution. Callers check for empty lists first.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_random); }
    template<typename T>
    T &pick(std::vector<std::unique_ptr<T>> &items) { return *items[size_t(below(int(items.size())))]; }
    // A nullptr choice becomes an invalid QVariant, which is written as SQL NULL.
    QVariant text(std::initializer_list<const char *> choices)
    {
        const auto *it = choices.begin() + below(int(choices.size()));
        return *it ? QVariant(QString::fromUtf8(*it)) : QVariant();
    }
    SyncDevice &other(SyncDevice &device)
    {
        // Draws again until it gets a different device. This ends because there are three devices;
        // with one it would loop forever.
        for (;;) {
            SyncDevice &candidate = pick(_devices);
            if (&candidate != &device)
                return candidate;
        }
    }

    // Receives a prefix of the other device's unsent changes, applied in a random or stamp order.
    void exchange(SyncDevice &to, SyncDevice &from, bool partly)
    {
        QList<RemoteChange> changes = from.changesAfter(to.cursorFor(from.id));
        // Keeps between 1 and all of the changes: with five waiting, below(5) gives 0 to 4 and the
        // size becomes 1 to 5. The cut has to come before the shuffle. Cutting a shuffled list
        // could leave out an early change whose number the cursor has already passed, and it would
        // never be asked for again.
        if (partly && !changes.isEmpty())
            changes.resize(1 + below(int(changes.size())));
        if (chance(0.5)) {
            std::shuffle(changes.begin(), changes.end(), _random);
        } else {
            // Comparing the stamps as text gives clock order because their numbers are padded with
            // zeros, as in 000000000001000-00000-aaaa.
            std::sort(changes.begin(), changes.end(),
                      [](const RemoteChange &a, const RemoteChange &b) { return a.hlc < b.hlc; });
        }
        const RemoteApplyCounts counts = to.receive(from.id, changes);
        // Every delivered change must count as applied, including one whose values all lose.
        // ASSERT_EQ returns from this function only, so after a failure the simulation still goes
        // on.
        ASSERT_EQ(counts.applied, changes.size());
    }

    void edit(SyncDevice &device)
    {
        // Deleted rows are listed too, so they are edited, deleted again and revived. The fixed
        // order keeps the random index pointing at the same row for the same seed.
        const QStringList releases = device.rows(QStringLiteral("SELECT id FROM releases ORDER BY id"));
        const QStringList editions = device.rows(QStringLiteral("SELECT id FROM editions ORDER BY id"));
        const int kind = below(6);
        // A device that knows no release has to create one whatever kind was drawn, so the first
        // edit of a run always creates r1.
        if (kind == 0 || releases.isEmpty()) {
            // The counter is shared by all devices and by releases and editions, so no two devices
            // create the same id.
            const QString id = QStringLiteral("r%1").arg(++_created);
            device.write(QStringLiteral("releases"), id,
                         {{QStringLiteral("title"), text({"Blue", "Green", "Red"})},
                          {QStringLiteral("artist_display"), text({"Mo", "Ella"})}});
            return;
        }
        const QString release = releases.at(below(int(releases.size())));
        switch (kind) {
        case 1:
            device.write(QStringLiteral("releases"), release,
                         {{QStringLiteral("title"), text({"Blue", "Green", "Red"})},
                          {QStringLiteral("notes"), text({nullptr, "mono", "stereo"})}});
            break;
        case 2:
            device.write(QStringLiteral("releases"), release,
                         {{QStringLiteral("original_year"), chance(0.2) ? QVariant() : QVariant(1950 + below(5))},
                          {QStringLiteral("compilation"), chance(0.5)}});
            break;
        case 3:
            // Writing deleted = 0 in the other cases revives a deleted row or touches a live one,
            // so deletes race with revivals as well as with edits.
            if (chance(0.3))
                await(device.writer.softDelete(QStringLiteral("releases"), release));
            else
                device.write(QStringLiteral("releases"), release, {{QStringLiteral("deleted"), 0}});
            break;
        case 4:
            device.write(QStringLiteral("editions"), QStringLiteral("e%1").arg(++_created),
                         {{QStringLiteral("release_id"), release}, {QStringLiteral("year"), 1960 + below(3)}});
            break;
        default:
            if (!editions.isEmpty()) {
                // Writes label in the outer transaction and year in one nested inside it, so
                // nested runs are part of what has to converge. The lambda uses locals and the
                // generator by reference, so await must finish before the step returns.
                await(device.writer.run([&](SyncTransaction &t) {
                    const QString edition = editions.at(below(int(editions.size())));
                    t.writeFields(QStringLiteral("editions"), edition, {{QStringLiteral("label"), text({"Blue Note", "Verve"})}});
                    t.run([&](SyncTransaction &inner) {
                        inner.writeFields(QStringLiteral("editions"), edition, {{QStringLiteral("year"), 1960 + below(3)}});
                    });
                }));
            }
            break;
        }
    }

    std::mt19937 _random;
    int _created = 0;
    // The wall clocks start at most 15 apart, less than one step can move them, so stamps of
    // different devices interleave from the start. Holding devices by pointer keeps their
    // addresses fixed, and other() compares addresses.
    std::vector<std::unique_ptr<SyncDevice>> _devices = [] {
        std::vector<std::unique_ptr<SyncDevice>> devices;
        devices.push_back(std::make_unique<SyncDevice>(QStringLiteral("aaaa"), 1000));
        devices.push_back(std::make_unique<SyncDevice>(QStringLiteral("bbbb"), 1005));
        devices.push_back(std::make_unique<SyncDevice>(QStringLiteral("cccc"), 990));
        return devices;
    }();
};

} // namespace

TEST(ConvergenceTest, ThreeDevicesEndIdentical)
{
    for (unsigned seed : {11u, 29u, 4711u}) {
        // Adds the seed to any failure message, which is what is needed to replay the run.
        SCOPED_TRACE(seed);
        Simulation simulation(seed);
        for (int i = 0; i < 200; ++i)
            simulation.step();
        simulation.settle();
        auto &devices = simulation.devices();
        const QStringList tables = devices[0]->synchronisedTables();
        // Empty tables would agree as well, so the run must have produced a fair number of rows.
        EXPECT_GT(tables.size(), 10);
        for (size_t i = 1; i < devices.size(); ++i) {
            EXPECT_EQ(devices[i]->synchronisedTables(), tables);
            EXPECT_EQ(devices[i]->fieldClocks(), devices[0]->fieldClocks());
        }
    }
}

// A new device taking the whole shared history in one batch ends exactly as one that merges the same
// changes one run at a time: rows created and written again within the batch, deletions, concurrent
// edits and their conflicts, and the search documents of the editions they touch.
TEST(ConvergenceTest, ABatchMergesAsChangesOneAtATime)
{
    for (unsigned seed : {7u, 1234u}) {
        SCOPED_TRACE(seed);
        Simulation simulation(seed);
        for (int i = 0; i < 150; ++i)
            simulation.step();
        QList<RemoteChange> history;
        // No settle() is needed here: each log holds its owner's writes, so the three logs
        // together are the complete history with no change twice.
        for (const auto &device : simulation.devices())
            history.append(device->changesAfter(0));
        // Both devices get the same order, because the conflict lists compared below depend on it.
        std::sort(history.begin(), history.end(), [](const RemoteChange &a, const RemoteChange &b) { return a.hlc < b.hlc; });

        // Same id and same wall clock for both, since these end up in field clocks and conflict
        // records and would otherwise differ.
        SyncDevice batched(QStringLiteral("dddd"), 5000);
        SyncDevice oneByOne(QStringLiteral("dddd"), 5000);
        // Local edits of rows the history writes too, so merges also meet this device's own clocks.
        for (SyncDevice *device : {&batched, &oneByOne})
            device->write(QStringLiteral("releases"), QStringLiteral("r1"), {{QStringLiteral("title"), QStringLiteral("Mine")}});

        const RemoteApplyCounts counts = await(batched.writer.applyRemote(history));
        EXPECT_EQ(counts.applied, history.size());
        for (const RemoteChange &change : std::as_const(history))
            await(oneByOne.writer.run([&change](SyncTransaction &t) { t.applyRemote(change); }));

        // Guards against a history without conflicts, for which the comparison of conflict lists
        // would prove nothing.
        EXPECT_GT(batched.conflicts().size(), 0);
        EXPECT_EQ(batched.synchronisedTables(), oneByOne.synchronisedTables());
        EXPECT_EQ(batched.fieldClocks(), oneByOne.fieldClocks());
        EXPECT_EQ(batched.conflicts(), oneByOne.conflicts());
        const QString documents = QStringLiteral("SELECT edition_id, body FROM search_index ORDER BY edition_id");
        EXPECT_GT(batched.rows(documents).size(), 0);
        EXPECT_EQ(batched.rows(documents), oneByOne.rows(documents));
    }
}
