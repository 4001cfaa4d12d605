#include "app/support/support_qml.h"

#include "app/components/messages.h"
#include "app/platform/distribution_channel.h"
#include "app/platform/url_opener.h"
#include "app/support/feedback_mail.h"
#include "app/support/own_apps.h"
#include "core/build_info.h"
#include "core/failure_log.h"
#include "core/log_categories.h"
#include "l10n/l10n_lookup.h"
#include "l10n/l10n_notifier.h"

#include <QPointer>
#include <QUrl>

#include <exception>

namespace quorvale {
namespace {

std::shared_ptr<UrlOpener> &currentOpener()
{
    static std::shared_ptr<UrlOpener> opener = std::make_shared<DesktopUrlOpener>();
    return opener;
}

QCoro::Task<bool> tryOpen(std::shared_ptr<UrlOpener> opener, QUrl url)
{
    try {
        co_return co_await opener->open(url);
    } catch (const std::exception &error) {
        logCaught(lcChannel, QStringLiteral("Opening a %1 link").arg(url.scheme()), error);
        co_return false;
    }
}

} // namespace

void LinksQml::setOpener(std::shared_ptr<UrlOpener> opener)
{
    currentOpener() = std::move(opener);
}

std::shared_ptr<UrlOpener> LinksQml::opener()
{
    return currentOpener();
}

void LinksQml::open(const QString &url, const QJSValue &answer)
{
    QCoro::connect(tryOpen(opener(), QUrl(url, QUrl::StrictMode)), this, [answer](bool opened) {
        if (answer.isCallable())
            QJSValue(answer).call({QJSValue(opened)});
    });
}

OwnAppsQml::OwnAppsQml(QObject *parent) : QObject(parent)
{
    connect(L10nNotifier::instance(), &L10nNotifier::languageChanged, this, &OwnAppsQml::languageChanged);
}

QString OwnAppsQml::iconUrl(const QString &assetPath)
{
    return QStringLiteral("qrc:/Quorvale/app/") + assetPath;
}

QVariantList OwnAppsQml::apps() const
{
    const AppLocalizations &l10n = currentL10n();
    QVariantList list;
    for (const OwnApp &app : visibleOwnApps()) {
        list.append(QVariantMap{
            {QStringLiteral("id"), app.id},
            {QStringLiteral("name"), app.name},
            {QStringLiteral("description"), app.description(l10n)},
            {QStringLiteral("headline"), app.headline(l10n)},
            {QStringLiteral("body"), app.body(l10n)},
            {QStringLiteral("tooltip"), app.tooltip(l10n)},
            {QStringLiteral("website"), app.website},
            {QStringLiteral("appStore"), app.appStore},
            {QStringLiteral("googlePlay"), app.googlePlay},
            {QStringLiteral("icon"), app.icon},
        });
    }
    return list;
}

bool TipsQml::isDirect() const
{
    return buildDistributionChannel() == DistributionChannel::Direct;
}

QString TipsQml::donationUrl() const
{
    return quorvale::donationUrl();
}

QString FeedbackQml::supportAddress() const
{
    return BuildInfo::supportAddress;
}

QString FeedbackQml::mailLink() const
{
    const AppLocalizations &l10n = currentL10n();
    const FeedbackMail::About about{BuildInfo::version,
                                    BuildInfo::buildNumber,
                                    distributionChannelLabel(buildDistributionChannel(), l10n),
                                    BuildInfo::revision(),
                                    BuildInfo::platform,
                                    BuildInfo::systemVersion(),
                                    l10n.localeName()};
    return FeedbackMail::mailto(BuildInfo::supportAddress,
                                l10n.settingsFeedbackSubject(FeedbackMail::versionText(about)),
                                l10n.settingsFeedbackBody(FeedbackMail::infoLines(about)));
}

void FeedbackQml::send(QQuickItem *tile)
{
    QPointer<QQuickItem> context(tile);
    QCoro::connect(tryOpen(LinksQml::opener(), QUrl(mailLink(), QUrl::StrictMode)), this, [context](bool opened) {
        if (!opened && context)
            Messages::instance()->showMessage(context, currentL10n().settingsFeedbackNoMail(BuildInfo::supportAddress),
                                              true);
    });
}

} // namespace quorvale
