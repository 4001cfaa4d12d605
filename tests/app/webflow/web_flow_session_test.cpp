#include "app/webflow/web_flow_session.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quorvale {
namespace {

const QString redirect = QStringLiteral("quorvale://done");

WebFlowRequest request(std::optional<WebFlowRequest::Fields> fields = std::nullopt)
{
    return WebFlowRequest{QStringLiteral("Sign in"), QUrl(QStringLiteral("https://site.example/start")),
                          [](const QUrl &url) { return url.toString().startsWith(redirect); }, std::move(fields),
                          QUrl(QStringLiteral("https://site.example:8443/release/add?x=1"))};
}

TEST(WebFlowSession, EveryWayToTheRedirectEndsTheFlowOnceWithThatAddress)
{
    struct Case {
        const char *name;
        std::function<void(WebFlowSession &)> reach;
    };
    const QString target = redirect + QStringLiteral("?code=1");
    const QList<Case> cases{
        {"navigation", [&](WebFlowSession &s) { EXPECT_FALSE(s.allowsNavigation(target)); }},
        {"script change", [&](WebFlowSession &s) { s.urlChanged(target); }},
        {"failed load", [&](WebFlowSession &s) { s.loadFailed(target); }},
    };
    for (const Case &c : cases) {
        WebFlowSession session(request());
        QSignalSpy ended(&session, &WebFlowSession::ended);
        EXPECT_TRUE(session.allowsNavigation(QStringLiteral("https://site.example/login"))) << c.name;
        c.reach(session);
        // The other callbacks see the same address afterwards.
        session.urlChanged(target);
        session.loadFailed(target);
        session.close();
        EXPECT_EQ(ended.size(), 1) << c.name;
        EXPECT_EQ(session.result(), QUrl(target)) << c.name;
    }
}

TEST(WebFlowSession, ClosingEndsWithNothingAndOtherFailuresChangeNothing)
{
    WebFlowSession session(request());
    EXPECT_TRUE(session.loading());
    session.loadFailed(QStringLiteral("https://site.example/broken"));
    EXPECT_TRUE(session.allowsNavigation(QStringLiteral("not an address")));
    session.urlChanged(QStringLiteral("::"));
    EXPECT_FALSE(session.finished());
    session.close();
    EXPECT_TRUE(session.finished());
    EXPECT_EQ(session.result(), std::nullopt);
}

TEST(WebFlowSession, TheFormIsPostedOnceAfterThePageAtThePostAddressLoaded)
{
    WebFlowSession session(request(WebFlowRequest::Fields{{QStringLiteral("name"), QStringLiteral("A \"B\" </script>")},
                                                          {QStringLiteral("edit-note"), QString()}}));
    session.pageStarted();
    EXPECT_EQ(session.pageFinished(QStringLiteral("https://site.example/login?return=/release/add")), QString());
    EXPECT_FALSE(session.loading());
    session.pageStarted();
    EXPECT_TRUE(session.loading());
    // Scheme, port and query of the page do not matter; host and path do.
    const QString script = session.pageFinished(QStringLiteral("http://site.example/release/add?y=2"));
    EXPECT_TRUE(session.formPosted());
    EXPECT_TRUE(script.contains(QStringLiteral(R"(["name","A \"B\" </script>"])"))) << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("https://site.example:8443/release/add?x=1")));
    EXPECT_EQ(session.pageFinished(QStringLiteral("https://site.example/release/add")), QString());

    WebFlowSession plain(request());
    EXPECT_EQ(plain.pageFinished(QStringLiteral("https://site.example:8443/release/add?x=1")), QString());
    EXPECT_FALSE(plain.formPosted());
}

} // namespace
} // namespace quorvale
