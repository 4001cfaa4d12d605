#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace quorvale {

class AppLocalizations;

// One of the maker's other apps, shown in the settings and the sidebar.
struct OwnApp {
    using Text = std::function<QString(const AppLocalizations &)>;

    QString id; // used in view keys
    QString name;
    Text description;
    Text headline;
    Text body;
    Text tooltip;
    QString website;
    QString appStore;
    QString googlePlay;
    QString icon; // asset path, e.g. "assets/apps/lyrafold.png"
};

// Every own app this build knows.
const QList<OwnApp> &ownApps();
// The own apps to show on this system: all of them.
QList<OwnApp> visibleOwnApps();

// Where this build sends a donation.
QString donationUrl();

} // namespace quorvale
