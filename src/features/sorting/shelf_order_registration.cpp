#include "features/settings/settings_sections.h"

#include <QCoreApplication>
#include <QUrl>

// The settings screen shows the order in the compartments once this area hands it over.
static void supplyShelfOrderSection()
{
    quorvale::SettingsSections::add(QStringLiteral("shelf-order"),
                                    QUrl(QStringLiteral("qrc:/Quorvale/features/sorting/ShelfOrderSection.qml")));
}

Q_COREAPP_STARTUP_FUNCTION(supplyShelfOrderSection)
