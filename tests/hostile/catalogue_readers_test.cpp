// The catalogue and preview clients against hostile answers of the local stub: each is refused with
// its message, one unreadable search result costs only itself, and no answer takes the memory.
#include "services/listen/online_preview_service.h"
#include "services/metadata/catalog_test_support.h"
#include "support/hostile_input.h"

#include "core/format_exception.h"

using namespace quorvale;
using namespace quorvale::test;

namespace {

// The stub answers by path, so the ids in the two release paths have to match those that
// endpoints() passes to fetchRelease; otherwise the request would miss the prepared answer.
const QByteArray discogsSearch = "/database/search";
const QByteArray discogsRelease = "/releases/1234567";
const QByteArray musicBrainzSearch = "/ws/2/release";
const QByteArray musicBrainzRelease = "/ws/2/release/1c9a5c7b-7d2f-4b64-8e5f-2a3b4c5d6e7f";

// The message a task ends with, whatever its kind; empty when it succeeded.
template<typename T>
QString failureOf(QCoro::Task<T> &&task)
{
    // Just these two kinds are turned into text. An exception of another kind leaves the helper
    // and fails the test, so an unexpected error cannot pass for a refusal.
    try {
        await(std::move(task));
    } catch (const MetadataException &error) {
        return error.message();
    } catch (const FormatException &error) {
        return error.message();
    }
    return QString();
}

// An answer cut off at its cap says so: the service was reached, and asking again would not help.
const QString discogsTooLarge = QStringLiteral("Discogs sent an answer too large to read");
const QString musicBrainzTooLarge = QStringLiteral("MusicBrainz sent an answer too large to read");

// A body far beyond any answer: 17 MiB of blanks inside a valid object.
QByteArray oversized()
{
    // JSON allows blanks inside a list, so a parser would take this as an empty list of results.
    // Size is the one ground for refusing it.
    return "{\"results\":[" + QByteArray(17 << 20, ' ') + "]}";
}

// One request of one client, paired with the stub path it reaches. path and failure belong
// together: the stub is prepared under path before failure sends the request.
struct Endpoint {
    const char *name;
    QByteArray path;
    QString service;  // "a Discogs answer" or "a MusicBrainz answer"
    QString tooLarge; // the start of the message for an oversized body
    std::function<QString()> failure; // asks once; the message it ends with
};

class HostileCatalogueAnswers : public CatalogTest {
protected:
    // The lambdas capture the fixture and send nothing until called, so the list can be built
    // first and each stub answer set just before its request.
    QList<Endpoint> endpoints()
    {
        return {
            {"Discogs search", discogsSearch, QStringLiteral("a Discogs answer"), discogsTooLarge,
             [this] { return failureOf(discogs().searchByText(QStringLiteral("night ferry"), std::nullopt)); }},
            {"Discogs release", discogsRelease, QStringLiteral("a Discogs answer"), discogsTooLarge,
             [this] { return failureOf(discogs().fetchRelease(QStringLiteral("1234567"))); }},
            {"MusicBrainz search", musicBrainzSearch, QStringLiteral("a MusicBrainz answer"), musicBrainzTooLarge,
             [this] { return failureOf(musicBrainz().searchByText(QStringLiteral("night ferry"), std::nullopt)); }},
            {"MusicBrainz release", musicBrainzRelease, QStringLiteral("a MusicBrainz answer"), musicBrainzTooLarge, [this] {
                 return failureOf(musicBrainz().fetchRelease(QStringLiteral("1c9a5c7b-7d2f-4b64-8e5f-2a3b4c5d6e7f")));
             }},
        };
    }
};

// Crosses the 4 endpoints with the 8 shapes, 32 requests in all, so search and release of both
// services have to word a refusal alike.
TEST_F(HostileCatalogueAnswers, EveryShapeIsRefusedWithItsMessage)
{
    // Both nesting cases end at the same limit: 300 levels are already past 256, and 100,000 would
    // strain a parser that recurses once per level. null, a list and a text are valid JSON, hence
    // a different message than for the HTML page.
    const struct {
        const char *name;
        StubResponse answer;
        QString message; // "%1" stands for the client's answer, "%2" for the message of an oversized one
    } shapes[] = {
        {"200 KB nested deeply", StubResponse::json("{\"results\":" + deeplyNested(100'000) + "}"),
         "The catalogue answer is nested more than 256 levels deep"},
        {"nested deeply in a value", StubResponse::json(R"({"title":)" + deeplyNested(300, '[', ']') + "}"),
         "The catalogue answer is nested more than 256 levels deep"},
        {"an oversized body", StubResponse::json(oversized()), "%2"},
        {"an empty body", StubResponse::empty(200), "Unusable catalogue answer: %1 that is empty"},
        {"null", StubResponse::json("null"), "Unusable catalogue answer: %1 that is no object"},
        {"a list", StubResponse::json("[{}]"), "Unusable catalogue answer: %1 that is no object"},
        {"a text", StubResponse::json("\"ok\""), "Unusable catalogue answer: %1 that is no object"},
        {"not JSON", StubResponse::json("<html>busy</html>"), "The catalogue answer is not JSON"},
    };
    for (const Endpoint &endpoint : endpoints()) {
        for (const auto &shape : shapes) {
            SCOPED_TRACE(std::string(endpoint.name) + ": " + shape.name);
            stub.setDefault("GET", endpoint.path, shape.answer);
            const QString failure = endpoint.failure();
            // For the Discogs endpoints, "Unusable catalogue answer: %1 that is empty" becomes
            // "Unusable catalogue answer: a Discogs answer that is empty". Messages without a
            // placeholder pass through unchanged.
            const QString expected = QString(shape.message)
                                         .replace(QStringLiteral("%1"), endpoint.service)
                                         .replace(QStringLiteral("%2"), endpoint.tooLarge);
            EXPECT_EQ(failure, expected);
        }
    }
}

TEST_F(HostileCatalogueAnswers, ValuesOfTheWrongTypeFailTheReleaseButOnlyTheirResultOfASearch)
{
    // The second result's label is a text instead of a list.
    Json search = Json::parse(fixture(QStringLiteral("http/discogs/search.json")).toStdString());
    // The count guards the expectation below: with 3 results in the fixture and 1 spoiled, 2 must
    // remain.
    ASSERT_EQ(search["results"].size(), 3u);
    search["results"][1]["label"] = "Tideway";
    stub.setDefault("GET", discogsSearch, StubResponse::json(QByteArray::fromStdString(search.dump())));
    EXPECT_EQ(await(discogs().searchByText(QStringLiteral("night ferry"), std::nullopt)).size(), 2);

    Json musicBrainz = Json::parse(fixture(QStringLiteral("http/musicbrainz/search.json")).toStdString());
    ASSERT_EQ(musicBrainz["releases"].size(), 2u);
    musicBrainz["releases"][0]["title"] = Json::array({"Night Ferry"});
    stub.setDefault("GET", musicBrainzSearch, StubResponse::json(QByteArray::fromStdString(musicBrainz.dump())));
    // this-> is needed because the local JSON value hides the fixture's method of the same name.
    EXPECT_EQ(await(this->musicBrainz().searchByText(QStringLiteral("night ferry"), std::nullopt)).size(), 1);

    Json release = Json::parse(fixture(QStringLiteral("http/discogs/release.json")).toStdString());
    // A release answer has no other result to fall back on, so one member of the wrong type fails
    // the whole request, and the message names that member.
    release["formats"] = "Vinyl";
    stub.setDefault("GET", discogsRelease, StubResponse::json(QByteArray::fromStdString(release.dump())));
    EXPECT_EQ(failureOf(discogs().fetchRelease(QStringLiteral("1234567"))),
              "Unusable catalogue answer: \"formats\" is not a list");
}

TEST_F(HostileCatalogueAnswers, PreviewAnswersAreRefusedWithTheirCause)
{
    OnlinePreviewService previews(http, userAgent, QStringLiteral("DE"),
                                  {stub.origin(), clock.clock(), clock.wait(), std::chrono::seconds(12)});
    ListenQuery query;
    query.barcode = QStringLiteral("4006381333142");
    query.artist = QStringLiteral("Night Ferry");
    query.title = QStringLiteral("Harbour Lights");
    // These are beginnings of messages: the first stops at an opening bracket because more text
    // follows it, so the check is startsWith, not equality.
    const std::pair<StubResponse, QString> answers[] = {
        {StubResponse::json("{\"results\":" + deeplyNested(100'000) + "}"), QStringLiteral("127.0.0.1 unreachable (")},
        {StubResponse::json(oversized()), QStringLiteral("127.0.0.1 sent an answer too large to read")},
    };
    for (const auto &[answer, message] : answers) {
        // The query carries a barcode as well as artist and title, so both paths give the same
        // answer; whichever of them the service asks, it meets the hostile body.
        stub.setDefault("GET", "/lookup", answer);
        stub.setDefault("GET", "/search", answer);
        const QString failure = failureOf(previews.appleMusic(query));
        EXPECT_TRUE(failure.startsWith(message)) << failure.toStdString();
    }
}

} // namespace
