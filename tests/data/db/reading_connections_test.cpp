// Connections reading a database's file beside its thread: kept between reads, never shared by two
// readers at once, and reading what the database has committed.
#include "database_test_support.h"

#include "data/db/database_connection.h"
#include "data/db/reading_connections.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace quorvale;
using namespace quorvale::test;

namespace {

TEST(ReadingConnections, AConnectionGivenBackIsTakenAgainAndReadsWhatWasCommittedMeanwhile)
{
    OpenedDatabase opened;
    const std::shared_ptr<ReadingConnections> readers =
        await(opened.db->run([](DatabaseConnection &c) { return ReadingConnections::of(c); }));
    ASSERT_TRUE(readers);
    EXPECT_EQ(await(opened.db->run([](DatabaseConnection &c) { return ReadingConnections::of(c); })), readers)
        << "one set of connections per database";

    const auto settingsCount = [](DatabaseConnection &c) {
        return c.selectValue(QStringLiteral("SELECT COUNT(*) FROM app_settings")).toLongLong();
    };
    DatabaseConnection *first = nullptr;
    qint64 before = 0;
    {
        const std::unique_ptr<ReadingConnections::Lease> lease = readers->take();
        first = &lease->connection();
        before = settingsCount(*first);
    }
    await(opened.db->execute(QStringLiteral("INSERT INTO app_settings VALUES ('reader.test', '1')"), {},
                             {QStringLiteral("app_settings")}));
    {
        const std::unique_ptr<ReadingConnections::Lease> lease = readers->take();
        EXPECT_EQ(&lease->connection(), first) << "kept, not opened again";
        EXPECT_EQ(settingsCount(lease->connection()), before + 1);
    }

    // Readers at once each have a connection of their own; of those given back, a few are kept. A
    // temporary table is a connection's own, so it tells a kept connection from a new one.
    const auto marked = [](DatabaseConnection &c) {
        return c.selectValue(QStringLiteral("SELECT COUNT(*) FROM temp.sqlite_master WHERE name = 'mark'")).toLongLong() == 1;
    };
    std::vector<std::unique_ptr<ReadingConnections::Lease>> leases;
    for (int i = 0; i < 6; ++i) {
        leases.push_back(readers->take());
        EXPECT_FALSE(marked(leases.back()->connection())) << "connection " << i << " is in use already";
        leases.back()->connection().execute(QStringLiteral("CREATE TEMP TABLE mark (x)"));
    }
    leases.clear();
    int kept = 0;
    for (int i = 0; i < 6; ++i) {
        leases.push_back(readers->take());
        kept += marked(leases.back()->connection()) ? 1 : 0;
    }
    EXPECT_EQ(kept, 4);
}

TEST(ReadingConnections, ADatabaseInMemoryHasNone)
{
    const std::shared_ptr<AppDatabase> db = AppDatabase::open(QStringLiteral(":memory:"));
    EXPECT_FALSE(await(db->run([](DatabaseConnection &c) { return ReadingConnections::of(c); })));
}

} // namespace
