// The bulk refresh over a temporary collection and the local catalogue stub.
#include "catalog_service_fixture.h"

#include "services/catalog/bulk_refresh_service.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace quorvale;
using namespace quorvale::test;
using namespace std::chrono_literals;

namespace {

// Every test gets a new fixture object, so the collection and the log start empty. The helpers
// build linked editions, read the log and make a bulk service on a counting clock, which keeps
// orders and results the same from run to run.
struct BulkRefreshServiceTest : CatalogServiceTest {
    // An owned edition linked to a Discogs release, without tracks and covers.
    QString linked(qint64 discogsId, const QString &title, const std::function<void(MetadataRelease &)> &more = {})
    {
        MetadataRelease r = release(title, {credit(QStringLiteral("The Lanterns"))});
        r.discogsReleaseId = discogsId;
        // The hook is optional, and calling an empty std::function would throw. It runs after the
        // link is set and before the edition is stored, so whatever it changes ends up in the
        // database.
        if (more)
            more(r);
        // owned() moves the device clock on by a second first, so editions are owned in the order
        // of the calls. The expected candidate lists rely on that order.
        return owned(r);
    }
    QByteArray releasePath(qint64 id) const { return "/releases/" + QByteArray::number(id); }
    // Each row reads "editionId|result". Rows come in the order of the attempts, with the edition
    // id as the tie-breaker.
    QStringList log() { return rows(QStringLiteral("SELECT edition_id, result FROM refresh_log ORDER BY attempted_at, edition_id")); }
    QStringList candidateIds(BulkRefreshService &service)
    {
        QStringList ids;
        for (const RefreshCandidate &candidate : await(service.candidates()))
            ids.append(candidate.editionId);
        return ids;
    }

    // Milliseconds, starting 500 seconds after the device clock of the fixture. That clock moves a
    // second per owned edition, so the few editions of a test stay earlier than any bulk run.
    qint64 now = 1'700'000'500'000;
    BulkRefreshService bulk(std::shared_ptr<CatalogService> catalog)
    {
        // Each reading returns the current value and then moves on by one, so no two readings are
        // equal. The lambda holds this, so the service must not outlive the fixture.
        return BulkRefreshService(std::move(catalog), repo, [this] { return now++; });
    }
};

// The release answer with nothing but its images taken away.
QByteArray withoutImages(const QByteArray &answer)
{
    QJsonObject object = QJsonDocument::fromJson(answer).object();
    // Without images the answer cannot supply a front cover. An edition filled from it still lacks
    // one, which the check after clearing the history depends on.
    object.remove(QStringLiteral("images"));
    return QJsonDocument(object).toJson();
}

} // namespace

TEST_F(BulkRefreshServiceTest, EveryCandidateIsTriedOnceAndLoggedWithItsOutcome)
{
    const QString enriched = linked(101, QStringLiteral("Gains tracks"));
    // Has all the release has, only no front cover, which the answer does not offer either.
    const QString complete = linked(102, QStringLiteral("Lacks nothing the answer has"), [](MetadataRelease &r) {
        // The values are arbitrary: filling takes only what is missing, so it is enough that
        // something is stored in each field. One track likewise keeps the tracks of the answer
        // out.
        r.year = 1970;
        r.originalYear = 1970;
        r.label = QStringLiteral("L");
        r.catalogNumber = QStringLiteral("C");
        r.country = QStringLiteral("X");
        r.barcode = QStringLiteral("1");
        r.formatDetails = QStringLiteral("F");
        r.genres = {QStringLiteral("G")};
        r.tracks = {{QStringLiteral("1"), QStringLiteral("T"), std::nullopt, {}}};
    });
    const QString unknown = linked(103, QStringLiteral("No longer known"));
    const QString unreadable = linked(104, QStringLiteral("Unreadable answer"));
    stub.setDefault("GET", releasePath(101), StubResponse::json(withoutImages(discogsRelease())));
    stub.setDefault("GET", releasePath(102), StubResponse::json(withoutImages(discogsRelease())));
    stub.setDefault("GET", releasePath(103), StubResponse::json(R"({"message": "Release not found."})", 404));
    stub.setDefault("GET", releasePath(104), StubResponse::json("<html>Down for maintenance</html>"));

    // Inside its own initialiser the name service already means the new local variable, so this->
    // is needed to reach the fixture's method.
    BulkRefreshService service = bulk(this->service(true));
    const QList<RefreshCandidate> candidates = await(service.candidates());
    ASSERT_EQ(candidateIds(service), (QStringList{enriched, complete, unknown, unreadable}));
    QList<BulkRefreshProgress> reports;
    const BulkRefreshResult result =
        await(service.run([] { return false; }, candidates, [&](const BulkRefreshProgress &p) { reports.append(p); }));

    EXPECT_EQ(result.stop, BulkRefreshStop::finished);
    // In order: 4 in all, 4 done, 1 enriched, 2 failed, no current edition. The complete one is
    // counted in done alone, hence 4 - 1 - 2 = 1 edition with nothing to add.
    EXPECT_EQ(result.progress, (BulkRefreshProgress{4, 4, 1, 2, std::nullopt}));
    EXPECT_EQ(result.message, std::nullopt);
    // An answer that cannot be read is the edition's failure like an unknown release.
    EXPECT_EQ(log(), (QStringList{enriched + QStringLiteral("|enriched"), complete + QStringLiteral("|complete"),
                                  unknown + QStringLiteral("|notFound"), unreadable + QStringLiteral("|notFound")}));
    // Before each edition a report naming it, after it the counts.
    ASSERT_EQ(reports.size(), 8);
    // Edition k, counted from 0, reports at index 2k before its turn and at 2k + 1 after it. Index
    // 4 therefore announces the third edition, with two done and one enriched.
    EXPECT_EQ(reports.at(0), (BulkRefreshProgress{4, 0, 0, 0, QStringLiteral("The Lanterns – Gains tracks")}));
    EXPECT_EQ(reports.at(1), (BulkRefreshProgress{4, 1, 1, 0, std::nullopt}));
    EXPECT_EQ(reports.at(4), (BulkRefreshProgress{4, 2, 1, 0, QStringLiteral("The Lanterns – No longer known")}));
    EXPECT_EQ(reports.at(7), result.progress);
    // Tried editions are not offered again until the history is cleared; then those still
    // lacking something are (here all of them still lack a front cover).
    EXPECT_TRUE(await(service.candidates()).isEmpty());
    await(service.clearHistory());
    // The enriched edition is back as well: it gained its tracks but no front cover, and this
    // service has covers on.
    EXPECT_EQ(candidateIds(service), (QStringList{enriched, complete, unknown, unreadable}));
    // With covers off a missing front no longer counts, so the two editions that now have tracks
    // drop out. The other two got nothing from their answers and still lack tracks.
    EXPECT_EQ(candidateIds(*std::make_unique<BulkRefreshService>(this->service(false), repo)), (QStringList{unknown, unreadable}));
}

TEST_F(BulkRefreshServiceTest, AFailureThatMeansNotNowEndsTheRunBeforeItsEdition)
{
    struct Case {
        const char *name;
        StubResponse answer; // of the second edition's release
        BulkRefreshStop stop;
        bool message;
    };
    const QList<Case> cases{
        {"no connection", StubResponse::dropped(), BulkRefreshStop::offline, true},
        {"request limit", StubResponse::empty(429), BulkRefreshStop::rateLimited, true},
        {"access refused", StubResponse::empty(401), BulkRefreshStop::unauthorized, true},
    };
    // The cases share one database and the release ids 201 and 202, so each pass has to remove its
    // editions and log rows at the end.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString first = linked(201, QString::fromUtf8(c.name) + QStringLiteral(" 1"));
        const QString second = linked(202, QString::fromUtf8(c.name) + QStringLiteral(" 2"));
        stub.setDefault("GET", releasePath(201), StubResponse::json(withoutImages(discogsRelease())));
        stub.setDefault("GET", releasePath(202), c.answer);
        BulkRefreshService service = bulk(this->service(false));
        const BulkRefreshResult result = await(service.run([] { return false; }, await(service.candidates()), [](auto &) {}));
        EXPECT_EQ(result.stop, c.stop);
        // The second edition is neither done nor failed: 2 in all, 1 done, 1 enriched. No current
        // edition is left in the result, although the run stopped on one.
        EXPECT_EQ(result.progress, (BulkRefreshProgress{2, 1, 1, 0, std::nullopt}));
        EXPECT_EQ(result.message.has_value(), c.message);
        // The edition that stopped the run has no log row, so it is offered again.
        EXPECT_EQ(log(), QStringList{first + QStringLiteral("|enriched")});
        EXPECT_EQ(candidateIds(service), QStringList{second});
        // log() reads the whole table, so a row left here would show up in the next case's
        // comparison.
        await(db->execute(QStringLiteral("DELETE FROM refresh_log")));
        await(repo->deleteEdition(first));
        await(repo->deleteEdition(second));
    }

    // A cancelled run stops before the next edition, whatever the catalogue would say.
    const QString first = linked(301, QStringLiteral("Cancelled 1"));
    linked(302, QStringLiteral("Cancelled 2"));
    stub.setDefault("GET", releasePath(301), StubResponse::json(withoutImages(discogsRelease())));
    BulkRefreshService service = bulk(this->service(false));
    int reported = 0;
    // An edition gives two reports, one before and one after. The count reaches 2 once the first
    // edition is finished, so the cancel check ahead of the second one is the first to return
    // true.
    const BulkRefreshResult cancelled = await(
        service.run([&] { return reported >= 2; }, await(service.candidates()), [&](const BulkRefreshProgress &) { ++reported; }));
    EXPECT_EQ(cancelled.stop, BulkRefreshStop::cancelled);
    EXPECT_EQ(cancelled.progress.done, 1);
    // Release 302 has no stubbed answer. The cancel has to take effect before the request goes
    // out, not merely before its result is stored.
    EXPECT_EQ(stub.requestsTo(releasePath(302)).size(), 0);
    EXPECT_EQ(log(), QStringList{first + QStringLiteral("|enriched")});
}

TEST_F(BulkRefreshServiceTest, CandidatesAreTheEditionsASetUpCatalogueCanComplete)
{
    const QString noTracks = linked(401, QStringLiteral("No tracks"));
    // This edition has a track but no year, label or country either. It is still absent from the
    // list with covers off, so those gaps alone do not make a candidate.
    const QString noFront = linked(402, QStringLiteral("No front"),
                                   [](MetadataRelease &r) { r.tracks = {{QStringLiteral("1"), QStringLiteral("T"), std::nullopt, {}}}; });
    const QString musicBrainzOnly = owned([] {
        MetadataRelease r = release(QStringLiteral("MusicBrainz only"), {credit(QStringLiteral("The Lanterns"))});
        r.mbReleaseId = QStringLiteral("mb-403");
        return r;
    }());
    BulkRefreshService coversOff = bulk(service(false));
    BulkRefreshService coversOn = bulk(service(true));
    // With the MusicBrainz client alone, a Discogs link cannot be followed. Both Discogs editions
    // drop out, whatever they lack.
    BulkRefreshService withoutDiscogs = bulk(service(true, MetadataProviders{musicBrainzClient}));
    EXPECT_EQ(candidateIds(coversOff), (QStringList{noTracks, musicBrainzOnly}));
    EXPECT_EQ(candidateIds(coversOn), (QStringList{noTracks, noFront, musicBrainzOnly}));
    EXPECT_EQ(candidateIds(withoutDiscogs), QStringList{musicBrainzOnly});
}

TEST_F(BulkRefreshServiceTest, TheEstimateFollowsEachCataloguesPace)
{
    // The last three values are the Discogs id, the MusicBrainz id and whether the front cover is
    // missing. The estimate works on these alone, so the candidates need no stored editions.
    const RefreshCandidate discogsWithFront{QStringLiteral("a"), {}, {}, 1, std::nullopt, false};
    const RefreshCandidate discogsWithoutFront{QStringLiteral("b"), {}, {}, 1, std::nullopt, true};
    const RefreshCandidate musicBrainzWithoutFront{QStringLiteral("c"), {}, {}, std::nullopt, QStringLiteral("m"), true};
    const RefreshCandidate bothWithoutFront{QStringLiteral("d"), {}, {}, 1, QStringLiteral("m"), true};
    struct Case {
        const char *name;
        QList<RefreshCandidate> candidates;
        bool covers;
        bool discogs;
        int seconds;
    };
    // A Discogs edition costs one paced request, or three when covers are on and the front is
    // missing. The sum is rounded, not the single items: ten at 1.05 give 10.5 and so 11, where
    // rounding each first would give 10. An edition linked to both catalogues takes the
    // MusicBrainz pace here, 2 × 0.5 + 1.1 = 2.1, as no Discogs client is set up.
    const QList<Case> cases{
        {"none", {}, true, true, 0},
        {"Discogs, front missing, covers on: 3 × 1.05", {discogsWithoutFront}, true, true, 3},
        {"Discogs, covers off: 1.05", {discogsWithoutFront}, false, true, 1},
        {"MusicBrainz, front missing: 2 × 0.5 + 1.1", {musicBrainzWithoutFront}, true, true, 2},
        {"MusicBrainz, covers off: 1.1", {musicBrainzWithoutFront}, false, true, 1},
        {"linked to both without a Discogs client: the MusicBrainz pace", {bothWithoutFront}, true, false, 2},
        {"ten at 1.05: 10.5 rounds up", QList<RefreshCandidate>(10, discogsWithFront), true, true, 11},
        {"summed before rounding: 3.15 + 2.1", {discogsWithoutFront, musicBrainzWithoutFront}, true, true, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BulkRefreshService service = bulk(this->service(c.covers, c.discogs ? bothCatalogues() : MetadataProviders{musicBrainzClient}));
        EXPECT_EQ(service.estimateSeconds(c.candidates), c.seconds);
    }
}
