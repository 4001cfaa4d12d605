// Values another device, an older build or a hand edit got wrong: each is refused or read around on
// its own, and the collection, its details and the shelves still load with every row.
#include "collection_test_support.h"

#include "app/startup/app_environment.h"
#include "data/repositories/shelf_repository.h"
#include "support/in_memory_secret_store.h"

#include <string>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// The device the received changes claim to come from; it also ends every stamp made for them.
const QString kRemote = QStringLiteral("remote0000000001");

// A small collection on one shelf: two copies, one of them placed.
struct DamagedValues : CollectionFixture {
    // Shares the fixture's database and writer, so it sees the same rows as the repositories
    // there.
    ShelfRepository shelves{*db, writer};
    QString compartment;
    AddedCopy blue, train;
    QString blueRelease;

    void SetUp() override
    {
        compartment = shelf(QStringLiteral("s1"), QStringLiteral("Wall"), {QStringLiteral("Jazz")}).first();
        // Only this copy gets a compartment, so the shelf total stays 1 throughout while the
        // collection lists two.
        blue = add(release(QStringLiteral("Kind of Blue"), {credit(QStringLiteral("Miles Davis"))}), inCompartment(compartment));
        train = add(release(QStringLiteral("Blue Train"), {credit(QStringLiteral("John Coltrane"))}));
        // The release id is looked up by way of the edition, for the tests that damage the release
        // row itself.
        blueRelease = rows(QStringLiteral("SELECT release_id FROM editions WHERE id = ?"), {blue.editionId}).value(0);
    }

    QStringList listedTitles()
    {
        QStringList titles;
        for (const CollectionItem &item : await(repo.items(CollectionQuery{})))
            titles.append(item.title());
        // Sorted here, so the tests depend on which rows load and not on the order of the query.
        titles.sort();
        return titles;
    }
};

// One entry as it arrives in a change file, read the way the sync engine reads it.
RemoteChange received(const std::string &seq, const char *entity, const QString &row, const std::string &fields,
                      const QString &hlc)
{
    // The sequence number and the fields go into the JSON as raw text, so a case can hold numbers
    // and shapes that typed values could not express, such as 1e300 as a sequence number.
    const std::string text = R"({"seq":)" + seq + R"(,"entity":")" + entity + R"(","row":")" + row.toStdString()
                             + R"(","fields":)" + fields + R"(,"hlc":")" + hlc.toStdString() + R"(","seen":{}})";
    return RemoteChange::fromJson(kRemote, nlohmann::ordered_json::parse(text));
}

QString at(qint64 millis)
{
    // The counter is 0, so stamps made here are ordered by their milliseconds alone.
    return Hlc(millis, 0, kRemote).pack();
}

} // namespace

TEST_F(DamagedValues, HostileReceivedChangesAreRefusedOneByOneAndEverythingStillLoads)
{
    // Lies 100 seconds ahead of the test's clock, so the received stamps are newer than those of
    // the setup. A field that doesn't arrive was then refused for its value and not for its age.
    const qint64 t = wall + 100'000;
    const QString futureStamp = QStringLiteral("10000000000000-0-") + kRemote; // 2286, unpadded
    // The outcome judges a change as a whole and skippedFields counts the fields refused within
    // it, so a change can be applied and still lose some of its fields.
    struct Case {
        const char *what;
        std::string seq;
        const char *entity;
        QString row;
        std::string fields;
        QString hlc;
        RemoteOutcome outcome;
        int skippedFields;
    };
    // In the first case year and label are refused and notes is kept: applied, with two fields
    // skipped. A bad sequence number or stamp refuses the whole change before its fields are
    // looked at, so those cases count none skipped. The release, edition and copy of "Giant Steps"
    // come in that order, each naming the row before it.
    const Case cases[] = {
        {"text and integer in an integer and a text column; a good field beside them", "1", "editions", blue.editionId,
         R"({"year":"nineteen","label":5,"notes":"first press"})", at(t + 1), RemoteOutcome::Applied, 2},
        {"text in a real column, a fraction in an integer one, bytes in a text one", "2", "editions", blue.editionId,
         R"({"market_price":"cheap","disc_count":1.5,"format_details":{"$b":"AQI="}})", at(t + 2), RemoteOutcome::Applied, 3},
        {"an array and an object that are no values, a boolean in a text column", "3", "editions", blue.editionId,
         R"({"market_for_sale":[1,2],"market_currency":{"x":1},"country":true})", at(t + 3), RemoteOutcome::Applied, 3},
        {"list columns holding no JSON array, a flag of 2", "4", "releases", blueRelease,
         R"({"genres":"not json","styles":"{\"a\":1}","compilation":2})", at(t + 4), RemoteOutcome::Applied, 3},
        {"NULL in a required column, a text in a flag", "5", "releases", blueRelease,
         R"({"title":null,"compilation":"yes"})", at(t + 5), RemoteOutcome::Applied, 2},
        {"deleted 2, text in a real and an integer column", "6", "copies", blue.copyId,
         R"({"deleted":2,"purchase_price":"12 EUR","position":"first"})", at(t + 6), RemoteOutcome::Applied, 3},
        {"NULL where a copy needs its edition; a good rating", "7", "copies", blue.copyId,
         R"({"edition_id":null,"rating":4})", at(t + 7), RemoteOutcome::Applied, 1},
        {"a colour that is a word, a shelf without a name", "8", "shelves", QStringLiteral("s1"),
         R"({"color":"red","name":null})", at(t + 8), RemoteOutcome::Applied, 2},
        {"a new release", "9", "releases", QStringLiteral("r-new"),
         R"({"title":"Giant Steps","artist_display":"John Coltrane","genres":"[\"Jazz\"]","compilation":0,"deleted":0})",
         at(t + 9), RemoteOutcome::Applied, 0},
        {"its edition, with a year that is a word", "10", "editions", QStringLiteral("e-new"),
         R"({"release_id":"r-new","year":"1960s","deleted":0})", at(t + 10), RemoteOutcome::Applied, 1},
        {"its copy, with a price that is a word", "11", "copies", QStringLiteral("c-new"),
         R"({"edition_id":"e-new","purchase_price":"cheap","deleted":0})", at(t + 11), RemoteOutcome::Applied, 1},
        {"a sequence number no integer holds", "1e300", "editions", train.editionId, R"({"notes":"never"})",
         at(t + 12), RemoteOutcome::BadIdentity, 0},
        {"a sequence number that is not positive", "0", "editions", train.editionId, R"({"notes":"never"})",
         at(t + 13), RemoteOutcome::BadIdentity, 0},
        {"the largest stamp the text form allows", "12", "editions", train.editionId, R"({"notes":"never"})",
         QStringLiteral("999999999999999-99999-") + kRemote, RemoteOutcome::BadStamp, 0},
        {"an unpadded stamp", "13", "editions", train.editionId, R"({"label":"Blue Note"})",
         QString::number(t + 14) + QStringLiteral("-3-") + kRemote, RemoteOutcome::Applied, 0},
        {"a stamp in 2286", "14", "copies", train.copyId, R"({"notes":"from the future"})", futureStamp,
         RemoteOutcome::Applied, 0},
        {"a column this version lacks, and an id", "15", "editions", train.editionId,
         R"({"colour":"red","id":"other"})", at(t + 15), RemoteOutcome::Applied, 2},
    };
    // Everything goes in as one batch, so a bad change that stopped the run would cost the good
    // ones after it.
    QList<RemoteChange> batch;
    RemoteApplyCounts expected;
    for (const Case &c : cases) {
        batch.append(received(c.seq, c.entity, c.row, c.fields, c.hlc));
        // Over the table this comes to 14 applied, two bad identities, one bad stamp and 23
        // skipped fields.
        expected.add(c.outcome);
        expected.skippedFields += c.skippedFields;
    }
    EXPECT_EQ(await(writer.applyRemote(batch)), expected);

    // The good fields of the batch arrived, beside the refused ones of the same changes.
    EXPECT_EQ(rows(QStringLiteral("SELECT year, label, notes, market_price, disc_count, country FROM editions WHERE id = ?"),
                   {blue.editionId}),
              QStringList({"NULL|NULL|first press|NULL|1|NULL"}));
    // The NULL edition did not detach the copy, and a deleted flag of 2 did not hide it, while the
    // rating from the same change as the NULL arrived.
    EXPECT_EQ(rows(QStringLiteral("SELECT deleted, rating, edition_id FROM copies WHERE id = ?"), {blue.copyId}),
              QStringList({"0|4|" + blue.editionId}));
    // Three refused changes tried to write "never" into notes, so NULL shows that none of them
    // left a trace.
    EXPECT_EQ(rows(QStringLiteral("SELECT label, notes FROM editions WHERE id = ?"), {train.editionId}),
              QStringList({"Blue Note|NULL"}));
    // Stamps are kept in their fixed-width form whatever form they came in.
    EXPECT_EQ(rows(QStringLiteral("SELECT hlc FROM field_clocks WHERE row_id = ? AND field = 'label'"), {train.editionId}),
              QStringList({Hlc(t + 14, 3, kRemote).pack()}));
    // The far future stamp has 14 digits of milliseconds and was accepted; it is what the clock
    // has to pass at the end of this test.
    EXPECT_EQ(rows(QStringLiteral("SELECT hlc FROM field_clocks WHERE row_id = ? AND field = 'notes'"), {train.copyId}),
              QStringList({Hlc(10'000'000'000'000, 0, kRemote).pack()}));

    // The new record is listed although its year and price were refused.
    EXPECT_EQ(listedTitles(), QStringList({"Blue Train", "Giant Steps", "Kind of Blue"}));
    const std::optional<EditionDetail> detail = await(repo.getEditionDetail(blue.editionId));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->release.title, QStringLiteral("Kind of Blue"));
    ASSERT_EQ(detail->copies.size(), 1);
    EXPECT_EQ(detail->copies.first().copy.rating, std::optional<qint64>(4));
    // The refused position belongs to the same copy, so this also shows that its compartment was
    // not lost with it.
    ASSERT_TRUE(detail->copies.first().location);
    EXPECT_EQ(detail->copies.first().location->shelfName, QStringLiteral("Wall"));
    ASSERT_TRUE(await(repo.getEditionDetail(QStringLiteral("e-new"))));
    const QList<ShelfWithStats> shelfList = await(shelves.getShelves());
    ASSERT_EQ(shelfList.size(), 1);
    // The change sent a null name, and the old one stands.
    EXPECT_EQ(shelfList.first().shelf.name, QStringLiteral("Wall"));
    EXPECT_EQ(shelfList.first().total(), 1);

    // The application still starts on this file, and its clock runs ahead of every stamp received.
    const auto environment = await(AppEnvironment::initialize(
        {db->filePath(), std::make_shared<InMemorySecretStore>(), [] { return QStringLiteral("host"); }}));
    // New local writes have to be stamped later than what is stored, even when that stamp lies
    // centuries ahead of the wall clock. The refused largest stamp is left out: had the clock
    // taken it over, no later one could be written in that form.
    EXPECT_GT(environment->clock->now(), Hlc::parse(futureStamp));
}

TEST_F(DamagedValues, StoredValuesThatCannotBeReadReadAsAbsentAndTheirRowsAreListed)
{
    // As an older build, a hand edit or a received change from before values were checked left them.
    const QString edits[] = {
        QStringLiteral("UPDATE editions SET year = 'abc', market_price = 'x', market_checked_at = 'soon', "
                       "disc_count = 'two' WHERE id = '%1'").arg(blue.editionId),
        QStringLiteral("UPDATE releases SET genres = 'not json', original_year = 1.5e300 "
                       "WHERE id = '%1'").arg(blueRelease),
        QStringLiteral("UPDATE copies SET position = 'first', purchase_price = 'cheap', rating = x'0102' WHERE id = '%1'")
            .arg(blue.copyId),
        QStringLiteral("UPDATE shelves SET color = 'red', sort_order = 'top' WHERE id = 's1'"),
        QStringLiteral("UPDATE compartments SET capacity = 'many', width_mm = 'wide' WHERE id = '%1'").arg(compartment),
    };
    // Runs the SQL on the database directly, past the writer, whose checks would refuse these
    // values.
    for (const QString &sql : edits)
        await(db->execute(sql));

    EXPECT_EQ(listedTitles(), QStringList({"Blue Train", "Kind of Blue"}));
    for (const CollectionItem &item : await(repo.items(CollectionQuery{}))) {
        // The check of the titles above has already shown that both rows are there, so this branch
        // is reached for the damaged edition.
        if (item.editionId() == blue.editionId) {
            EXPECT_EQ(item.year(), std::nullopt);
            EXPECT_EQ(item.originalYear(), std::nullopt);
        }
    }
    const std::optional<EditionDetail> detail = await(repo.getEditionDetail(blue.editionId));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->edition.year, std::nullopt);
    EXPECT_EQ(detail->edition.marketPrice, std::nullopt);
    EXPECT_EQ(detail->edition.marketCheckedAt, std::nullopt);
    EXPECT_EQ(detail->edition.discCount, 1); // the column's default
    // Unreadable JSON gives an empty list, so callers need no separate case for it.
    EXPECT_TRUE(detail->release.genres.isEmpty());
    ASSERT_EQ(detail->copies.size(), 1);
    // The three damaged columns of the copy are read one by one as absent; the copy itself stays
    // in the list.
    EXPECT_EQ(detail->copies.first().copy.position, std::nullopt);
    EXPECT_EQ(detail->copies.first().copy.purchasePrice, std::nullopt);
    EXPECT_EQ(detail->copies.first().copy.rating, std::nullopt);

    const QList<ShelfWithStats> shelfList = await(shelves.getShelves());
    ASSERT_EQ(shelfList.size(), 1);
    // These two fields are not optional, so they fall back to fixed values; the colour is not the
    // one the fixture had written.
    EXPECT_EQ(shelfList.first().shelf.color, 4293419068);
    EXPECT_EQ(shelfList.first().shelf.sortOrder, 0);
    ASSERT_EQ(shelfList.first().compartments.size(), 1);
    EXPECT_EQ(shelfList.first().compartments.first().compartment.capacity, std::nullopt);
    EXPECT_EQ(shelfList.first().compartments.first().compartment.widthMm, std::nullopt);
    // The placed copy still counts although its position can't be read, since membership goes by
    // the compartment.
    EXPECT_EQ(shelfList.first().total(), 1);
}

TEST_F(DamagedValues, AnEditionWhoseReleaseHasNotArrivedStillHasItsDetail)
{
    // Changes can arrive out of order, so an edition may name a release that is not stored yet;
    // the direct update sets up that state.
    await(db->execute(QStringLiteral("UPDATE editions SET release_id = 'not-yet' WHERE id = ?"), {train.editionId}));
    const std::optional<EditionDetail> detail = await(repo.getEditionDetail(train.editionId));
    ASSERT_TRUE(detail);
    // The detail carries the id the edition names and leaves the title empty, so a caller can tell
    // a release still to come from a missing edition.
    EXPECT_EQ(detail->release.id, QStringLiteral("not-yet"));
    EXPECT_TRUE(detail->release.title.isEmpty());
    EXPECT_EQ(detail->copies.size(), 1);
}
