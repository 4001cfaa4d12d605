#include "app/support/feedback_mail.h"

#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

TEST(FeedbackMail, SubjectAndBodyArriveUnchanged)
{
    const struct {
        QString subject;
        QString body;
    } cases[] = {
        {QStringLiteral("Quorvale 1.1.2 (1010202): feedback"), QStringLiteral("Hello,\n\n\n\n---\nQuorvale 1.1.2\nlinux 12")},
        {QStringLiteral("a+b = c & d?"), QStringLiteral("50% off #1;\r\nnext=line/path")},
        {QStringLiteral("Rückmeldung: 日本語"), QStringLiteral("« guillemets »\ttab")},
    };
    for (const auto &c : cases) {
        const QString link = FeedbackMail::mailto(QStringLiteral("support@example.org"), c.subject, c.body);
        const QUrl url(link, QUrl::StrictMode);
        ASSERT_TRUE(url.isValid()) << link.toStdString();
        EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
        EXPECT_EQ(url.path(), QStringLiteral("support@example.org"));
        // A mail application decodes each query value on its own, "+" as a plus.
        const QUrlQuery query(url);
        EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), c.subject);
        EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), c.body);
    }
}

TEST(FeedbackMail, BlanksAndLineBreaksArePercentEncoded)
{
    const QString link = FeedbackMail::mailto(QStringLiteral("s@example.org"), QStringLiteral("Quorvale 1.1.2: feedback"),
                                              QStringLiteral("one\ntwo three"));
    EXPECT_EQ(link, QStringLiteral("mailto:s@example.org?subject=Quorvale%201.1.2%3A%20feedback&body=one%0Atwo%20three"));
}

TEST(FeedbackMail, InformationLinesInTheirOrder)
{
    const FeedbackMail::About about{QStringLiteral("1.1.2"), QStringLiteral("1010202"), QStringLiteral("Direct"),
                                    QStringLiteral("abc1234"), QStringLiteral("linux"),
                                    QStringLiteral("Debian GNU/Linux 12 (bookworm)"), QStringLiteral("de")};
    EXPECT_EQ(FeedbackMail::versionText(about), QStringLiteral("1.1.2 (1010202)"));
    EXPECT_EQ(FeedbackMail::infoLines(about), QStringLiteral("Quorvale 1.1.2 (1010202)\nDirect\nabc1234\n"
                                                             "linux Debian GNU/Linux 12 (bookworm)\nde"));
}

} // namespace

#include "app/support/support_qml.h"
#include "core/build_info.h"
#include "l10n/l10n_lookup.h"

namespace {

// The link the feedback tile hands to the mail application, in the interface language.
TEST(FeedbackMail, TileLinkCarriesSubjectAndInformationLines)
{
    const QString before = currentL10n().localeName();
    setCurrentL10n(lookupAppLocalizations(QStringLiteral("en")));
    const QUrl url(FeedbackQml().mailLink(), QUrl::StrictMode);
    setCurrentL10n(lookupAppLocalizations(before));

    EXPECT_EQ(url.path(), BuildInfo::supportAddress);
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Quorvale 1.1.2 (1010202): feedback"));
    const QString body = query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    EXPECT_TRUE(body.contains(QStringLiteral("\nQuorvale 1.1.2 (1010202)\nDirect download\n") + BuildInfo::revision()
                              + QStringLiteral("\nlinux ") + BuildInfo::systemVersion() + QStringLiteral("\nen")))
        << body.toStdString();
    EXPECT_TRUE(body.endsWith(QStringLiteral("\nen"))) << body.toStdString();
    EXPECT_FALSE(body.contains(QStringLiteral("\\n"))) << "escaped line breaks reach the mail";
}

} // namespace
