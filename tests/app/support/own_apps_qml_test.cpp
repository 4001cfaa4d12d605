#include "app/support/own_apps.h"
#include "app/support/support_qml.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"

#include "support/qt_print.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quorvale {
namespace {

QVariant role(const QAbstractItemModel &model, int row, const QByteArray &name)
{
    return model.data(model.index(row, 0), model.roleNames().key(name, -1));
}

// The rows are the apps to show, each with every field and its texts in the current language; one
// is found by its id, an unknown id finds an empty card rather than another app.
TEST(OwnAppsQml, ListsEveryVisibleAppWithItsTexts)
{
    setCurrentL10n(lookupAppLocalizations(QStringLiteral("en")));
    OwnAppsQml apps;
    QAbstractItemModelTester tester(apps.apps(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const AppLocalizations &en = lookupAppLocalizations(QStringLiteral("en"));
    const QList<OwnApp> visible = visibleOwnApps();
    ASSERT_FALSE(visible.isEmpty());
    ASSERT_EQ(apps.apps()->rowCount(), visible.size());
    for (int row = 0; row < visible.size(); ++row) {
        const OwnApp &app = visible.at(row);
        EXPECT_EQ(role(*apps.apps(), row, "appId").toString(), app.id);
        EXPECT_EQ(role(*apps.apps(), row, "description").toString(), app.description(en));
        const OwnAppCard card = apps.app(app.id);
        const OwnAppCard expected{app.id,          app.name,    app.description(en), app.headline(en),
                                  app.body(en),    app.tooltip(en), app.website,     app.appStore,
                                  app.googlePlay,  app.icon};
        EXPECT_EQ(card, expected) << qPrintable(app.id);
    }
    EXPECT_EQ(apps.app(QStringLiteral("unknown")), OwnAppCard{});
}

// Another language changes the texts of the rows in place: the rows stay (views keep their
// delegates) and only say that their values changed.
TEST(OwnAppsQml, FollowsTheLanguageInPlace)
{
    setCurrentL10n(lookupAppLocalizations(QStringLiteral("en")));
    OwnAppsQml apps;
    QAbstractItemModelTester tester(apps.apps(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(apps.apps(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(apps.apps(), &QAbstractItemModel::dataChanged);
    const QString id = visibleOwnApps().constFirst().id;

    setCurrentL10n(lookupAppLocalizations(QStringLiteral("de")));
    const AppLocalizations &de = lookupAppLocalizations(QStringLiteral("de"));
    EXPECT_EQ(resets.size(), 0);
    EXPECT_FALSE(changes.isEmpty());
    EXPECT_EQ(apps.app(id).description, visibleOwnApps().constFirst().description(de));
    EXPECT_EQ(role(*apps.apps(), 0, "headline").toString(), visibleOwnApps().constFirst().headline(de));
    setCurrentL10n(lookupAppLocalizations(QStringLiteral("en")));
}

} // namespace
} // namespace quorvale
