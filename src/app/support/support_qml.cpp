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
    show();
    connect(L10nNotifier::instance(), &L10nNotifier::languageChanged, this, &OwnAppsQml::show);
}

QString OwnAppsQml::iconUrl(const QString &assetPath)
{
    return QStringLiteral("qrc:/Quorvale/app/") + assetPath;
}

OwnAppCard OwnAppsQml::app(const QString &appId) const
{
    return _apps.record(appId).value_or(OwnAppCard{});
}

void OwnAppsQml::show()
{
    const AppLocalizations &l10n = currentL10n();
    QList<OwnAppCard> cards;
    for (const OwnApp &app : visibleOwnApps()) {
        cards.append({app.id, app.name, app.description(l10n), app.headline(l10n), app.body(l10n),
                      app.tooltip(l10n), app.website, app.appStore, app.googlePlay, app.icon});
    }
    _apps.setRows(cards);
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
