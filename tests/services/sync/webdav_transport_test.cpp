// The WebDAV transport against a scripted server: the requests it sends, byte for byte, and how it
// takes each answer.
#include "data/sync/sync_test_support.h"
#include "scripted_http_server.h"
#include "services/sync/multi_status_reader.h"
#include "services/sync/webdav_transport.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;
using Request = ScriptedHttpServer::Request;
using Response = ScriptedHttpServer::Response;

namespace {

// Answers by method, everything else 404.
Response byMethod(const Request &request, const QHash<QByteArray, int> &statuses, const QByteArray &body = {})
{
    // The target is not looked at: a method gets the same status for every path, and a method
    // missing from the table gets 404.
    return {statuses.value(request.method, 404), {}, body};
}

// A transport wired to its own scripted server. Members are built in the order they are declared,
// and the transport is built from server.url() and client, so both must stay above it.
struct Dav {
    ScriptedHttpServer server;
    std::shared_ptr<QNetworkAccessManager> client = std::make_shared<QNetworkAccessManager>();
    WebDavTransport transport;

    explicit Dav(ScriptedHttpServer::Script script, QString user = QStringLiteral("ann"),
                 QString password = QStringLiteral("pw"), HttpTimeouts timeouts = {})
        : server(std::move(script)), transport(server.url(), client, std::move(password), std::move(user), timeouts)
    {
    }
};

// The failure of a task as a transport exception.
template<typename T>
SyncTransportException failureOf(QCoro::Task<T> &&task)
{
    // An exception of another type is not caught here; it leaves the function and fails the test
    // instead of being returned as a transport failure.
    try {
        await(std::move(task));
    } catch (const SyncTransportException &error) {
        return error;
    }
    // Reached when the task ended without throwing. ADD_FAILURE marks the test as failed but does
    // not end it, so an exception with an empty message is returned and the caller's own checks
    // still run.
    ADD_FAILURE() << "no SyncTransportException";
    return SyncTransportException(QString());
}

// The D prefix is declared on this root alone, so the elements built by response() are well-formed
// only inside it.
QString multistatus(const QStringList &responses)
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="utf-8"?><D:multistatus xmlns:D="DAV:">%1</D:multistatus>)")
        .arg(responses.join(QString()));
}

QString response(const QString &href, bool folder)
{
    // Both values go into one arg() call on purpose. It fills the markers in a single pass,
    // whereas two chained calls would take the %20 of an encoded href for a place marker. The href
    // is inserted without XML escaping, so callers pass text that needs none.
    return QStringLiteral("<D:response><D:href>%1</D:href><D:propstat><D:prop><D:resourcetype>%2</D:resourcetype>"
                          "</D:prop></D:propstat></D:response>")
        .arg(href, folder ? QStringLiteral("<D:collection/>") : QString());
}

} // namespace

// Runs each operation once against a helpful server and then compares the recorded requests by
// position, so adding or reordering a call above means renumbering the checks below.
TEST(WebDavTransportTest, RequestsAreSentExactly)
{
    Dav dav([](const Request &r) {
        if (r.method == "PROPFIND")
            return Response{207, {}, multistatus({response("/dav/my%20folder/", true)}).toUtf8()};
        // 405 is the usual WebDAV answer to MKCOL on a folder that already exists. It has to count
        // as success, or the walk would stop at changes/ and never ask for changes/ab12/, which
        // gets 201.
        if (r.method == "MKCOL")
            return Response{r.target == "/dav/changes/" ? 405 : 201, {}, {}};
        if (r.method == "GET")
            return Response{200, {}, "bytes"};
        return Response{201, {}, {}};
    });
    await(dav.transport.test());
    // The only response describes the listed folder itself, which is left out of its own listing,
    // so the result is empty.
    EXPECT_EQ(await(dav.transport.list(QStringLiteral("my folder"))), (QList<RemoteEntry>{}));
    EXPECT_EQ(await(dav.transport.read(QStringLiteral("format.json"))), QByteArray("bytes"));
    await(dav.transport.ensureDir(QStringLiteral("changes/ab12")));
    // Leading, doubled and trailing slashes do not make this a different path: it comes down to
    // changes/ab12, and both of its prefixes were settled by the call before, so nothing is sent.
    await(dav.transport.ensureDir(QStringLiteral("/changes//ab12/")));
    await(dav.transport.write(QStringLiteral("blobs/x (1).jpg"), "data"));

    const QList<Request> &sent = dav.server.requests();
    // One PROPFIND for test(), one for list(), one GET, two MKCOL for the first ensureDir(), then
    // a PUT and a MOVE for the single write: 7 requests.
    ASSERT_EQ(sent.size(), 7);
    EXPECT_EQ(sent[0].line(), "PROPFIND /dav/");
    EXPECT_EQ(sent[0].header("depth"), "0");
    EXPECT_EQ(sent[0].body, "");
    EXPECT_EQ(sent[1].line(), "PROPFIND /dav/my%20folder/");
    EXPECT_EQ(sent[1].header("depth"), "1");
    EXPECT_EQ(sent[1].header("content-type"), "application/xml; charset=utf-8");
    EXPECT_EQ(sent[1].body, R"(<?xml version="1.0" encoding="utf-8"?><d:propfind xmlns:d="DAV:"><d:prop>)"
                            R"(<d:resourcetype/><d:getcontentlength/></d:prop></d:propfind>)");
    EXPECT_EQ(sent[2].line(), "GET /dav/format.json");
    EXPECT_EQ(sent[3].line(), "MKCOL /dav/changes/");
    EXPECT_EQ(sent[4].line(), "MKCOL /dav/changes/ab12/"); // both known from now on: not asked again
    // The data first goes to a temporary name in the target's own folder and is then moved onto
    // the target, so the target name never shows a half-finished upload. The middle of the
    // temporary name is not fixed, hence the checks on its start and end only.
    EXPECT_TRUE(sent[5].target.startsWith("/dav/blobs/.tmp-")) << sent[5].target.constData();
    EXPECT_TRUE(sent[5].target.endsWith("-x%20(1).jpg")) << sent[5].target.constData();
    EXPECT_EQ(sent[5].method, "PUT");
    EXPECT_EQ(sent[5].header("content-type"), "application/octet-stream");
    EXPECT_EQ(sent[5].body, "data");
    EXPECT_EQ(sent[6].method, "MOVE");
    EXPECT_EQ(sent[6].target, sent[5].target);
    // Destination is a full URL and is encoded like a request target: the space becomes %20 while
    // the brackets stay as they are.
    EXPECT_EQ(sent[6].header("destination"), dav.server.url("/dav/blobs/x%20(1).jpg").toUtf8());
    // T lets the MOVE replace a file that is already there, which a second write to the same path
    // depends on.
    EXPECT_EQ(sent[6].header("overwrite"), "T");
    // The credentials are on the very first request too, so the transport does not wait for a 401
    // challenge before sending them.
    for (const Request &request : sent)
        EXPECT_EQ(request.header("authorization"), "Basic " + QByteArray("ann:pw").toBase64());
}

// Covers an empty password, an empty user name and text outside ASCII. An empty user name means no
// Authorization header, even when a password is set. Otherwise user and password are joined by a
// colon as UTF-8 and then encoded; a colon inside the password stays, since Basic credentials are
// split at the first one.
TEST(WebDavTransportTest, AuthorizationFollowsTheUserName)
{
    struct Case {
        QString user;
        QString password;
        QByteArray header;
    };
    for (const Case &c : {Case{"ann", "", "Basic " + QByteArray("ann:").toBase64()},
                          Case{"", "secret", ""},
                          Case{QString::fromUtf8("jürgen"), QString::fromUtf8("päss:wörd"),
                               "Basic " + QString::fromUtf8("jürgen:päss:wörd").toUtf8().toBase64()}}) {
        // The 207 comes with an empty body, so test() passes on the status alone and does not need
        // a listing it can parse.
        Dav dav([](const Request &) { return Response{207, {}, {}}; }, c.user, c.password);
        await(dav.transport.test());
        EXPECT_EQ(dav.server.requests().value(0).header("authorization"), c.header) << c.user.toStdString();
    }
}

TEST(WebDavTransportTest, WritesFallBackWhenAFolderIsGoneOrMovingFails)
{
    // A parent folder another device removed: its prefixes are created again and the PUT repeated once.
    int puts = 0;
    // Only the first PUT is answered with 409, the WebDAV status for a missing parent. The counter
    // lives outside the script, so the repeated PUT gets 201.
    Dav gone([&](const Request &r) {
        if (r.method == "PUT")
            return Response{++puts == 1 ? 409 : 201, {}, {}};
        return byMethod(r, {{"MKCOL", 201}, {"MOVE", 204}});
    });
    // Makes both folders known to the transport beforehand. The write then has to forget that
    // knowledge after the 409, or it would skip the MKCOL requests and the repeat would fail as
    // well.
    await(gone.transport.ensureDir(QStringLiteral("changes/ab12")));
    await(gone.transport.write(QStringLiteral("changes/ab12/f.json.gz"), "gz"));
    QList<QByteArray> lines = gone.server.lines();
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[3], "MKCOL /dav/changes/");
    EXPECT_EQ(lines[4], "MKCOL /dav/changes/ab12/");
    EXPECT_EQ(lines[5], lines[2]); // the same temporary name again
    EXPECT_TRUE(lines[6].startsWith("MOVE /dav/changes/ab12/.tmp-"));

    // A server that cannot move gets the target directly, then the temporary file is deleted.
    for (int direct : {201, 500}) {
        Dav noMove([&](const Request &r) {
            // Uploads to the temporary name work in both rounds; just the direct upload to the
            // target takes the status of the round, so the second round fails only after the
            // fallback has begun.
            if (r.method == "PUT")
                return Response{r.target.contains(".tmp-") ? 201 : direct, {}, {}};
            return byMethod(r, {{"MOVE", 502}, {"DELETE", 404}});
        });
        QCoro::Task<void> write = noMove.transport.write(QStringLiteral("blobs/h.jpg"), "jpg");
        if (direct == 201) {
            await(std::move(write));
        } else {
            // The error reported is that of the direct PUT, with status 500. Neither the 502 of
            // the MOVE nor the 404 of the cleaning DELETE takes its place.
            const SyncTransportException error = failureOf(std::move(write));
            EXPECT_EQ(error.message(), "Uploading blobs/h.jpg failed");
            EXPECT_EQ(error.httpStatus(), 500);
        }
        const QList<Request> &sent = noMove.server.requests();
        // PUT to the temporary name, refused MOVE, PUT to the target, DELETE of the temporary
        // name. The DELETE is sent in both rounds, and its 404 does not turn the successful round
        // into a failure.
        ASSERT_EQ(sent.size(), 4);
        EXPECT_EQ(sent[2].line(), "PUT /dav/blobs/h.jpg");
        EXPECT_EQ(sent[2].header("content-type"), "");
        EXPECT_EQ(sent[2].body, "jpg");
        EXPECT_EQ(sent[3].line(), "DELETE " + sent[0].target);
    }
}

// Each case sends one operation against a server with a single fixed status. The same status can
// mean different things: 404 is an empty listing for list(), a missing value for read() and an
// error for test().
TEST(WebDavTransportTest, StatusesMapToTheirMeaning)
{
    struct Case {
        const char *name;
        int status;
        std::function<QCoro::Task<void>(WebDavTransport &)> operation;
        QString message; // empty: success
        bool isAuth = false;
    };
    // The lambdas wrap operations with different results as tasks without one, so a single table
    // can hold them all. They take the transport by reference, so it must outlive the task; each
    // task is awaited while dav is still in scope.
    auto read = [](WebDavTransport &t) -> QCoro::Task<void> { co_await t.read(QStringLiteral("a/b.json")); };
    auto list = [](WebDavTransport &t) -> QCoro::Task<void> { co_await t.list(QStringLiteral("blobs")); };
    auto mkcol = [](WebDavTransport &t) -> QCoro::Task<void> { co_await t.ensureDir(QStringLiteral("blobs")); };
    auto test = [](WebDavTransport &t) -> QCoro::Task<void> { co_await t.test(); };
    auto put = [](WebDavTransport &t) -> QCoro::Task<void> { co_await t.write(QStringLiteral("x.json"), "x"); };
    // Only a plain 200 is a download, so a partial 206 fails; a listing needs 207, so 200 fails.
    // 401 and 403 alone set isAuth. MKCOL takes 301 as a folder that exists.
    const QList<Case> cases{
        {"GET 206", 206, read, "Downloading a/b.json failed"},
        {"GET 302", 302, read, "Downloading a/b.json failed"},
        {"GET 401", 401, read, "Sign-in failed (Downloading a/b.json)", true},
        {"GET 403", 403, read, "Sign-in failed (Downloading a/b.json)", true},
        {"GET 500", 500, read, "Downloading a/b.json failed"},
        {"PROPFIND 200", 200, list, "Listing blobs failed"},
        {"PROPFIND 404", 404, list, ""},
        {"MKCOL 301", 301, mkcol, ""},
        {"MKCOL 409", 409, mkcol, "Creating folder blobs failed"},
        {"test 404", 404, test, QString::fromUtf8("Folder doesn’t exist on the server")},
        {"test 401", 401, test, "Sign-in failed (Connection test)", true},
        {"test 200", 200, test, "Connection test failed"},
        {"PUT 507", 507, put, "Uploading x.json failed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dav dav([&](const Request &) {
            // The Location names another port, so a redirect that was followed would not end with
            // the scripted status that the checks below expect.
            return Response{c.status, {{"Location", "http://127.0.0.1:1/elsewhere"}}, {}};
        });
        if (c.message.isEmpty()) {
            await(c.operation(dav.transport));
        } else {
            const SyncTransportException error = failureOf(c.operation(dav.transport));
            EXPECT_EQ(error.message(), c.message);
            EXPECT_EQ(error.isAuth(), c.isAuth);
            EXPECT_EQ(error.httpStatus(), c.status);
        }
        EXPECT_EQ(dav.server.requests().size(), 1); // a redirect is not followed
    }

    // A missing file is an ordinary result, not an exception, and the body of the 404 is not
    // mistaken for content.
    Dav missing([](const Request &) { return Response{404, {}, "not here"}; });
    EXPECT_EQ(await(missing.transport.read(QStringLiteral("x"))), std::nullopt);
}

// Dot segments are refused wherever they stand, even in blobs/./x.jpg and a/.., which would not
// leave the base. The error has no HTTP status because it is raised before anything is sent.
TEST(WebDavTransportTest, PathsThatWouldClimbAboveTheBaseAreRefused)
{
    Dav dav([](const Request &) { return Response{200, {}, {}}; });
    for (const QString &path : {QStringLiteral("../x.json"), QStringLiteral("blobs/./x.jpg"), QStringLiteral("a/..")}) {
        const SyncTransportException error = failureOf(dav.transport.read(path));
        EXPECT_EQ(error.message(), "Downloading " + path + " failed");
        EXPECT_FALSE(error.httpStatus());
    }
    failureOf(dav.transport.write(QStringLiteral("../../etc/x"), "x"));
    // The refusal has to cover the whole path before the first MKCOL: creating prefixes one by one
    // would already have sent a request for a/, which the last check would show.
    failureOf(dav.transport.ensureDir(QStringLiteral("a/../../b")));
    failureOf(dav.transport.list(QStringLiteral("..")));
    EXPECT_TRUE(dav.server.requests().isEmpty());
}

TEST(WebDavTransportTest, ASilentOrStallingServerEndsTheRequest)
{
    // Both limits are cut to 300 ms so that the test ends quickly.
    const HttpTimeouts quick{std::chrono::milliseconds(300), std::chrono::milliseconds(300)};
    Dav silent([](const Request &) { return Response{0, {}, {}, true, -1}; }, "ann", "pw", quick);
    SyncTransportException error = failureOf(silent.transport.read(QStringLiteral("a")));
    EXPECT_TRUE(error.message().startsWith("Connection failed: ")) << error.message().toStdString();
    EXPECT_FALSE(error.httpStatus());

    // Here a 200 status is scripted but the body does not arrive in full. The read must still fail
    // as a connection error rather than return the bytes received so far.
    Dav stalling([](const Request &) { return Response{200, {}, QByteArray(4000, 'x'), false, 1000}; }, "ann", "pw",
                 quick);
    error = failureOf(stalling.transport.read(QStringLiteral("a")));
    EXPECT_TRUE(error.message().startsWith("Connection failed: ")) << error.message().toStdString();

    // Port 0 lets the system choose a free port. Closing the listener again leaves a port number
    // on which nothing accepts, so the connection is refused at once.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    WebDavTransport refused(QStringLiteral("http://127.0.0.1:%1/dav").arg(port), std::make_shared<QNetworkAccessManager>(),
                            QString(), QString());
    error = failureOf(refused.test());
    EXPECT_TRUE(error.message().startsWith("Connection failed: ")) << error.message().toStdString();
    EXPECT_FALSE(error.isAuth());
}

TEST(WebDavTransportTest, MultiStatusListsTheFolderItems)
{
    const QString self = QStringLiteral("/dav/devices/");
    // The folder's own entry and the .tmp- upload are dropped. Of an absolute URL only the path
    // counts, blanks around an href are trimmed, the slash at a folder's end is removed and
    // percent codes are decoded as UTF-8, so caf%C3%A9 gives café.
    const QList<RemoteEntry> entries = WebDavTransport::parseMultiStatus(
        multistatus({response("/dav/devices/", true), response("/dav/devices/a.json", false),
                     response("/dav/devices/.tmp-7-a.json", false), response("http://host:8080/dav/devices/sub/", true),
                     response("  /dav/devices/my%20file.json\n", false), response("/dav/devices/caf%C3%A9", false)}),
        self);
    EXPECT_EQ(entries, (QList<RemoteEntry>{{"a.json", false}, {"sub", true}, {"my file.json", false},
                                           {QString::fromUtf8("café"), false}}));

    // Any prefix of the DAV: namespace counts; other namespaces do not.
    const QString mixed = QStringLiteral(
        R"(<multistatus xmlns="DAV:" xmlns:x="urn:other"><response><href>/dav/devices/b</href><propstat><prop>)"
        R"(<resourcetype><x:collection/></resourcetype></prop></propstat></response>)"
        R"(<x:response><href>/dav/devices/c</href></x:response>)"
        R"(<response><propstat/></response>)"
        R"(<lp1:response xmlns:lp1="DAV:"><lp1:href>/dav/devices/d/</lp1:href><lp1:propstat><lp1:prop><lp1:resourcetype>)"
        R"(<lp1:collection/></lp1:resourcetype></lp1:prop></lp1:propstat></lp1:response></multistatus>)");
    // b stays a file because its collection element belongs to urn:other, c is ignored because its
    // response does, and the response without an href is skipped. d counts, since lp1 is bound to
    // DAV: on the element itself.
    EXPECT_EQ(WebDavTransport::parseMultiStatus(mixed, self), (QList<RemoteEntry>{{"b", false}, {"d", true}}));

    // A file's length is taken when it is a plain count; a folder's is never.
    const QString sized = QStringLiteral(
        R"(<d:multistatus xmlns:d="DAV:">)"
        R"(<d:response><d:href>/dav/devices/e</d:href><d:propstat><d:prop><d:getcontentlength> 1234 </d:getcontentlength>)"
        R"(</d:prop></d:propstat></d:response>)"
        R"(<d:response><d:href>/dav/devices/f/</d:href><d:propstat><d:prop><d:resourcetype><d:collection/></d:resourcetype>)"
        R"(<d:getcontentlength>4096</d:getcontentlength></d:prop></d:propstat></d:response>)"
        R"(<d:response><d:href>/dav/devices/g</d:href><d:propstat><d:prop><d:getcontentlength/></d:prop></d:propstat>)"
        R"(</d:response>)"
        R"(<d:response><d:href>/dav/devices/h</d:href><d:propstat><d:prop><d:getcontentlength>-1</d:getcontentlength>)"
        R"(</d:prop></d:propstat></d:response>)"
        R"(<d:response><d:href>/dav/devices/i</d:href><d:propstat><d:prop><d:getcontentlength>12kB</d:getcontentlength>)"
        R"(</d:prop></d:propstat></d:response></d:multistatus>)");
    // " 1234 " is trimmed and read as 1234. The empty value, -1 and 12kB leave the size unset but
    // keep the entry, and the 4096 of folder f is dropped.
    EXPECT_EQ(WebDavTransport::parseMultiStatus(sized, self),
              (QList<RemoteEntry>{{"e", false, 1234}, {"f", true}, {"g", false}, {"h", false}, {"i", false}}));

    EXPECT_THROW(WebDavTransport::parseMultiStatus(QStringLiteral("<html>oops"), self), std::exception);
    EXPECT_THROW(WebDavTransport::parseMultiStatus(QStringLiteral("not xml"), self), std::exception);
}

// Feeds the same body to MultiStatusReader in small pieces and compares it with the one-shot
// parse, so both ways in have to apply the same rules for skipping and decoding.
TEST(WebDavTransportTest, MultiStatusArrivingInPiecesIsReadAlike)
{
    // Pieces ending anywhere: inside a name, an href, a multi-byte character, a tag, an attribute.
    const QString self = QStringLiteral("/dav/blobs/");
    const QByteArray body =
        multistatus({response("/dav/blobs/", true), response("/dav/blobs/a.jpg", false),
                     response("/dav/blobs/.tmp-1-b.jpg", false), response("http://host/dav/blobs/sub/", true),
                     response("/dav/blobs/caf%C3%A9", false), response(QString::fromUtf8("/dav/blobs/gr\u00fcn"), false)})
            .toUtf8();
    const QList<RemoteEntry> whole = WebDavTransport::parseMultiStatus(QString::fromUtf8(body), self);
    // Six responses less the folder itself and the .tmp- file leave four. This is asserted first,
    // so that the loop cannot pass by comparing empty lists.
    ASSERT_EQ(whole.size(), 4);
    for (const qsizetype piece : {1, 2, 3, 7, 64}) {
        MultiStatusReader reader(self);
        // With pieces of one byte, the unencoded ü of the last href arrives as two separate
        // halves, so the reader has to keep an unfinished character until the next call.
        for (qsizetype at = 0; at < body.size(); at += piece)
            reader.add(body.mid(at, piece));
        EXPECT_EQ(reader.finish(), whole) << "pieces of " << piece;
    }
    // A body that breaks off is no listing, wherever it ends.
    for (const qsizetype end : {qsizetype(0), qsizetype(10), body.size() / 2, body.size() - 1}) {
        // Cuts at nothing, inside the XML declaration, halfway and just before the final bracket.
        // Even that last one must throw: a listing that seems complete but lacks entries would
        // make files look deleted.
        MultiStatusReader reader(self);
        reader.add(body.left(end));
        EXPECT_THROW(reader.finish(), std::exception) << "cut at " << end;
    }
}
