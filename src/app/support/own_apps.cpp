#include "app/support/own_apps.h"

#include "l10n/app_localizations.h"

namespace quorvale {

const QList<OwnApp> &ownApps()
{
    static const QList<OwnApp> apps{
        OwnApp{
            QStringLiteral("lyrafold"),
            QStringLiteral("Lyrafold"),
            [](const AppLocalizations &l) { return l.ownAppLyrafoldDescription(); },
            [](const AppLocalizations &l) { return l.ownAppLyrafoldHeadline(); },
            [](const AppLocalizations &l) { return l.ownAppLyrafoldBody(); },
            [](const AppLocalizations &l) { return l.ownAppLyrafoldTooltip(); },
            QStringLiteral("https://lyrafold.app"),
            QStringLiteral("https://apps.apple.com/app/lyrafold/id6449000001"),
            QStringLiteral("https://play.google.com/store/apps/details?id=app.lyrafold"),
            QStringLiteral("assets/apps/lyrafold.png"),
        },
    };
    return apps;
}

QList<OwnApp> visibleOwnApps()
{
    return ownApps();
}

QString donationUrl()
{
    return QStringLiteral("https://www.paypal.com/donate/?hosted_button_id=QUORVALE");
}

} // namespace quorvale
