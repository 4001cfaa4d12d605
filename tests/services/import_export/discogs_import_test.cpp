// The Discogs collection import against the local catalogue stub.
#include "import_export_fixture.h"

#include "services/metadata/catalog_test_support.h"

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Plays scripted pages of a user's collection to the import and checks the requests, the stored
// copies, the progress calls and the report. script() queues the two pages, run() imports them and
// copies() reads the result. A run uses up the queued replies, so script() has to come before each
// run. The instance id stored in a copy's extra column links it to its item, and later runs
// recognise known items by it.
const QByteArray collectionPath = "/users/Vinyl%20Fan/collection/folders/0/releases";

// The items are JSON objects already joined by commas. The page count tells the import how many
// pages to ask for.
QByteArray page(int number, int pages, const QByteArray &items)
{
    return "{\"pagination\": {\"page\": " + QByteArray::number(number) + ", \"pages\": " + QByteArray::number(pages)
        + "}, \"releases\": [" + items + "]}";
}

// The zone offset matters: 03:04:05 at -08:00 is 11:04:05 UTC. Of the three notes one is blank and
// one has no value, which leaves "signed". The artist loses the "(2)".
const QByteArray signedItem = R"json({"instance_id": 1001, "id": 11, "rating": 4, "date_added": "2020-01-02T03:04:05-08:00",
  "notes": [{"field_id": 3, "value": "signed"}, {"field_id": 4, "value": ""}, {"field_id": 5}],
  "basic_information": {"id": 11, "title": "Night Ferry", "year": 1977, "master_id": 500,
    "artists": [{"name": "The Lanterns (2)", "id": 111, "join": ""}],
    "labels": [{"name": "Harbour Records", "catno": "HR 1001"}],
    "formats": [{"name": "Vinyl", "qty": "1", "descriptions": ["LP", "Album"]}],
    "genres": ["Rock"], "styles": ["Folk Rock"],
    "cover_image": "https://img.example/11.jpg", "thumb": "https://img.example/11-150.jpg"}})json";
// Rating 0 and an empty note list must both end as NULL, not as 0 or an empty text.
const QByteArray plainItem = R"json({"instance_id": 1002, "id": 12, "rating": 0, "notes": [],
  "basic_information": {"id": 12, "title": "Quiet Hours", "artists": [{"name": "Mara Quell"}],
    "formats": [{"name": "CD", "qty": "1"}], "cover_image": ""}})json";
// Has a format without a name and no artists. It fails alone, and its id 13 opens the error line.
const QByteArray brokenItem = R"json({"instance_id": 1003, "id": 13,
  "basic_information": {"id": 13, "title": "Unnamed Format", "formats": [{"qty": "1"}]}})json";
// The release id stands only inside basic_information and must be taken from there.
const QByteArray innerIdItem = R"json({"instance_id": 1004,
  "basic_information": {"id": 14, "title": "Inner Id", "artists": [{"name": "Mara Quell"}]}})json";
// Same instance id as the first item but on the second page, so the ids seen must be kept from
// page to page within one run.
const QByteArray repeatedItem = R"json({"instance_id": 1001, "id": 11, "basic_information": {"id": 11, "title": "Night Ferry"}})json";

struct DiscogsImports : CatalogTest {
    Installation home{QStringLiteral("home")};
    std::shared_ptr<DiscogsProvider> client = std::make_shared<DiscogsProvider>(discogs());
    QList<int> progress;

    // Replies are handed out in the order they were queued, one for each request to this path.
    void script(int pages = 2)
    {
        stub.enqueue("GET", collectionPath, StubResponse::json(page(1, pages, signedItem + "," + plainItem + "," + brokenItem)));
        stub.enqueue("GET", collectionPath, StubResponse::json(page(2, pages, innerIdItem + "," + repeatedItem)));
    }
    ImportReport run()
    {
        // The user name goes in with its plain space; the request path has it encoded as %20.
        return await(home.service->importDiscogsCollection(client, QStringLiteral("Vinyl Fan"),
                                                          [this](int imported) { progress.append(imported); }));
    }
    QStringList copies()
    {
        return home.rows(QStringLiteral(
            "SELECT e.discogs_release_id, r.title, r.artist_display, e.media_type, e.format, c.currency, c.rating, "
            "c.notes, c.extra FROM copies c JOIN editions e ON e.id = c.edition_id JOIN releases r ON r.id = e.release_id "
            "WHERE c.deleted = 0 ORDER BY e.discogs_release_id"));
    }
};

} // namespace

TEST_F(DiscogsImports, EveryPageOnceAndEachItemAsOneCopy)
{
    script();
    const ImportReport report = run();
    // Items 11, 12 and 14.
    EXPECT_EQ(report.imported, 3);
    EXPECT_EQ(report.skipped, 1); // the repeated instance
    ASSERT_EQ(report.errors.size(), 1);
    EXPECT_TRUE(report.errors.first().startsWith(QStringLiteral("13: "))) << report.errors.first().toStdString();
    // The callback gets the running total after each added copy; the failed and the repeated item
    // cause no call.
    EXPECT_EQ(progress, QList<int>({1, 2, 3}));

    const QList<StubRequest> requests = stub.requestsTo(collectionPath);
    ASSERT_EQ(requests.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QList<std::pair<QString, QString>> expected{{"page", QString::number(i + 1)},
                                                          {"per_page", "100"},
                                                          {"sort", "added"},
                                                          {"sort_order", "asc"}};
        // The pairs are compared in order too. Sorting by date added, oldest first, is part of
        // what is requested.
        EXPECT_EQ(requests.at(i).query, expected);
    }
    // EUR is stored although the items name no price. Item 14 has no formats and falls back to a
    // vinyl LP.
    EXPECT_EQ(copies(), QStringList({"11|Night Ferry|The Lanterns|vinyl|lp|EUR|4|signed|{\"discogsInstanceId\":1001}",
                                     "12|Quiet Hours|Mara Quell|cd|cd|EUR|NULL|NULL|{\"discogsInstanceId\":1002}",
                                     "14|Inner Id|Mara Quell|vinyl|lp|EUR|NULL|NULL|{\"discogsInstanceId\":1004}"}));
    EXPECT_EQ(home.rows(QStringLiteral("SELECT c.created_at FROM copies c JOIN editions e ON e.id = c.edition_id "
                                       "WHERE e.discogs_release_id = 11")),
              QStringList{QString::number(QDateTime(QDate(2020, 1, 2), QTime(11, 4, 5), Qt::UTC).toMSecsSinceEpoch())});
    // The cover is named for the refresh that completes the release later; nothing was fetched now.
    EXPECT_EQ(stub.requests().size(), 2);
}

TEST_F(DiscogsImports, KnownItemsAreSkippedWhileTheirCopiesLive)
{
    script();
    run();
    script();
    const ImportReport again = run();
    EXPECT_EQ(again.imported, 0);
    // Items 11, 12 and 14 plus the repeated 11.
    EXPECT_EQ(again.skipped, 4);
    EXPECT_EQ(again.errors.size(), 1); // the item that failed is tried again

    // A deleted copy, another instance id, or an extra that is no JSON at all know nothing.
    const QString signedCopy = home.rows(QStringLiteral("SELECT id FROM copies WHERE extra LIKE '%1001%'")).value(0);
    await(home.collection->deleteCopy(signedCopy));
    // The copy of item 12 stays alive but now carries a different instance id, so the item no
    // longer counts as known.
    home.device.write(QStringLiteral("copies"),
                      home.rows(QStringLiteral("SELECT id FROM copies WHERE extra LIKE '%1002%'")).value(0),
                      {{QStringLiteral("extra"), QStringLiteral("{\"discogsInstanceId\":9999}")}});
    home.device.write(QStringLiteral("copies"),
                      home.rows(QStringLiteral("SELECT id FROM copies WHERE extra LIKE '%1004%'")).value(0),
                      {{QStringLiteral("extra"), QStringLiteral("not json")}});
    script();
    const ImportReport third = run();
    // All three come in again, each for its own reason: a deleted copy, a changed id and an
    // unreadable extra. The last must not stop the run. The one skipped is the repeated item,
    // known again as soon as 11 is added.
    EXPECT_EQ(third.imported, 3);
    EXPECT_EQ(third.skipped, 1);
}

TEST_F(DiscogsImports, AFailingListingEndsTheImportAndKeepsWhatWasAdded)
{
    stub.enqueue("GET", collectionPath, StubResponse::json(page(1, 2, plainItem)));
    stub.enqueue("GET", collectionPath, StubResponse::json("{\"message\": \"You must authenticate\"}", 401));
    // The second page answers 401, and that ends the whole import with an exception, unlike a
    // broken item, which only adds an error line.
    const MetadataException failure = metadataFailure(
        home.service->importDiscogsCollection(client, QStringLiteral("Vinyl Fan"), [](int) {}));
    EXPECT_EQ(flagsOf(failure), "unauthorized");
    // The copy from the first page stays: copies are written as the pages arrive and are not
    // rolled back.
    EXPECT_EQ(copies().size(), 1);
}
