// Lookups by catalogue ids without an index must find what a read of the table finds.
#include "shelf_fixture.h"

#include "data/db/database_connection.h"
#include "data/repositories/catalogue_id_lookup.h"
#include "data/sync/sync_transaction.h"

#include <QRandomGenerator>

#include <stdexcept>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Few values per column, so that several rows often share one and the lookup has to choose among
// them.
const struct {
    QString table;
    QString column;
    QVariantList values;
} kLookups[] = {
    {"releases", "discogs_master_id", {qint64(1), qint64(2), qint64(3)}},
    {"releases", "mb_release_group_id", {QString("rg-a"), QString("rg-b")}},
    {"artists", "discogs_id", {qint64(7), qint64(8)}},
    {"artists", "mbid", {QString("mb-x"), QString("mb-y")}},
};

struct LookupWorld : ShelfWorld {
    // A fixed seed repeats the same writes on each run, so a reported step can be reproduced.
    QRandomGenerator random{99};
    int step = 0;

    // A draw of 0 out of 0 to 3 gives null, so about one write in four clears the column.
    QVariant anyOf(const QVariantList &values) { return random.bounded(4) ? values.at(random.bounded(int(values.size()))) : QVariant(); }

    // A random row of the table, sometimes a new one, with its looked-up columns and deleted flag drawn anew.
    void randomWrite()
    {
        const auto &lookup = kLookups[random.bounded(int(std::size(kLookups)))];
        // Ids run from "r0" to "r7" or "a0" to "a7", so most of the writes change an existing row.
        const QString id = lookup.table.left(1) + QString::number(random.bounded(8));
        ColumnValues values{{lookup.column, anyOf(lookup.values)}, {"deleted", qint64(random.bounded(4) == 0)}};
        values.append({lookup.table == "releases" ? "title" : "name", "x" + QString::number(++step)});
        write(lookup.table, id, values);
    }

    void failingRun()
    {
        auto work = [this](SyncTransaction &t) {
            t.writeFields("releases", "r-undone", {{"title", "Undone"}, {"discogs_master_id", qint64(1)}});
            t.writeFields("artists", "a0", {{"discogs_id", qint64(8)}});
            // Asks inside the run, while its rows are visible, so the lookup may take them in.
            // After the rollback it must forget "r-undone" again.
            CatalogueIdLookup::of(t.connection()).find(t.connection(), "releases", "discogs_master_id", qint64(1));
            throw std::runtime_error("undone");
        };
        EXPECT_THROW(await(writer.run(std::move(work))), std::runtime_error);
    }

    void expectSameAsTableRead(int at)
    {
        auto compare = [at](DatabaseConnection &c) {
            for (const auto &lookup : kLookups) {
                for (const QVariant &value : lookup.values) {
                    // Without an ORDER BY, the read decides which of several matches counts, and
                    // the lookup must name that same id.
                    const QVariant read = c.selectValue(
                        QStringLiteral("SELECT id FROM %1 WHERE deleted = 0 AND %2 = ? LIMIT 1").arg(lookup.table, lookup.column), {value});
                    const std::optional<QString> found = CatalogueIdLookup::of(c).find(c, lookup.table, lookup.column, value);
                    // A fatal failure leaves only this lambda, so the test itself has to check for
                    // one after each step.
                    ASSERT_EQ(found.value_or("none").toStdString(), read.isNull() ? "none" : read.toString().toStdString())
                        << "step " << at << ", " << lookup.column.toStdString() << " = " << value.toString().toStdString();
                }
            }
        };
        await(db->run(std::move(compare)));
    }
};

} // namespace

TEST(CatalogueIdLookupTest, FindsWhatAReadOfTheTableFinds)
{
    LookupWorld w;
    w.expectSameAsTableRead(-1);
    for (int i = 0; i < 200; ++i) {
        // Steps 24, 49 and so on up to 199 fail, eight rollbacks spread among the ordinary writes.
        if (i % 25 == 24)
            w.failingRun();
        else
            w.randomWrite();
        w.expectSameAsTableRead(i);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    // Another connection on the same file.
    {
        // These changes pass the lookup by entirely. Every release now has id 3, so remembered
        // answers for 1 and 2 are outdated and must turn into "none".
        DatabaseConnection other(w.folder.file(QStringLiteral("quorvale.sqlite")));
        other.execute(QStringLiteral("UPDATE releases SET discogs_master_id = 3, deleted = 0"));
    }
    w.expectSameAsTableRead(200);
}

TEST(CatalogueIdLookupTest, OnlyTheFollowedColumnsCanBeAskedFor)
{
    LookupWorld w;
    // The column exists in the table but is not among those followed, so the request is refused
    // with an exception instead of reporting no match.
    auto ask = [](DatabaseConnection &c) { CatalogueIdLookup::of(c).find(c, "releases", "title", "x"); };
    EXPECT_THROW(await(w.db->run(std::move(ask))), std::invalid_argument);
}
