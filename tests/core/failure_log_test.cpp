// The one rule for a failure's screen text and the log line of a caught failure.
#include "core/failure_log.h"
#include "core/failure_text.h"
#include "core/file_system_error.h"
#include "core/log_categories.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// A failure of some area with a text of its own for the user.
class Worded : public std::runtime_error, public Failure {
public:
    Worded() : std::runtime_error("HTTP 503 from https://u:pw@api.example/x?token=abc"), Failure(FailureKind::catalogue) {}
    QString userText() const override { return QStringLiteral("The service is busy"); }
};

} // namespace

TEST(FailureLogTest, AScreenShowsAFailuresOwnWordsElseTheMessage)
{
    EXPECT_EQ(failureText(Worded()), QStringLiteral("The service is busy"));
    EXPECT_EQ(failureText(std::make_exception_ptr(Worded())), QStringLiteral("The service is busy"));
    // Without words of its own a failure shows its message, as any other exception does.
    const FileSystemError missing(QStringLiteral("Cannot read file"), QStringLiteral("/a/b"), QStringLiteral("gone"));
    EXPECT_EQ(failureText(missing), QStringLiteral("Cannot read file \"/a/b\": gone"));
    EXPECT_EQ(failureText(std::runtime_error("plain")), QStringLiteral("plain"));
    EXPECT_EQ(failureText(std::make_exception_ptr(42)), QStringLiteral("?"));
}

TEST(FailureLogTest, UrlsLoseCredentialsAndQueryValues)
{
    struct Case {
        const char *text;
        const char *logged;
    };
    const Case cases[] = {
        {"https://user:pass@dav.example/Quorvale/", "https://dav.example/Quorvale/"},
        {"https://api.example/search?q=night&token=s3cret", "https://api.example/search?q=…&token=…"},
        {"http://127.0.0.1:8080/a?flag", "http://127.0.0.1:8080/a?flag"},
        {"https://a.example/p#access_token=s3cret", "https://a.example/p#…"},
        {"no address here", "no address here"},
        {"Error transferring https://u:pw@a.example/x?key=k1 - server replied: Forbidden",
         "Error transferring https://a.example/x?key=… - server replied: Forbidden"},
        {"two: http://a.example/?t=1 and \"https://b.example/?t=2\"", "two: http://a.example/?t=… and \"https://b.example/?t=…\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(redactedText(QString::fromUtf8(c.text)), QString::fromUtf8(c.logged)) << c.text;
}

TEST(FailureLogTest, ACaughtFailureIsLoggedInItsCategoryWithKindAndDetailOnly)
{
    LogCapture log;
    logCaught(lcCatalogue, QStringLiteral("A search"), Worded());
    logCaught(lcDatabase, QStringLiteral("A read"), std::make_exception_ptr(std::logic_error("no table")));
    logCaught(lcSync, QStringLiteral("A run"), std::make_exception_ptr(42));
    EXPECT_EQ(log.lines(), (QStringList{
                               QStringLiteral("quorvale.catalogue: A search failed (catalogue): HTTP 503 from "
                                              "https://api.example/x?token=…"),
                               QStringLiteral("quorvale.database: A read failed (unexpected): no table"),
                               QStringLiteral("quorvale.sync: A run failed with something that is no exception"),
                           }));
}
