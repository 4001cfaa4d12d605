#include "app/support/feedback_mail.h"

#include <QUrl>

namespace quorvale {
namespace {

// What a URI component leaves as it is, besides letters and digits; everything else, "+" and "&"
// included, is percent-encoded as UTF-8 so no mail application can read it differently.
QString encodeComponent(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()")));
}

} // namespace

QString FeedbackMail::versionText(const About &about)
{
    return about.version + QStringLiteral(" (") + about.buildNumber + QLatin1Char(')');
}

QString FeedbackMail::infoLines(const About &about)
{
    return QStringList{
        QStringLiteral("Quorvale ") + versionText(about),
        about.channelLabel,
        about.revision,
        about.platform + QLatin1Char(' ') + about.osVersion,
        about.localeName,
    }.join(QLatin1Char('\n'));
}

QString FeedbackMail::mailto(const QString &address, const QString &subject, const QString &body)
{
    return QStringLiteral("mailto:") + address + QStringLiteral("?subject=") + encodeComponent(subject)
        + QStringLiteral("&body=") + encodeComponent(body);
}

} // namespace quorvale
