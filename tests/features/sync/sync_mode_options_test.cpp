// The sync page's ways of syncing: a list model of typed rows, known by their stored names, whose
// labels follow the interface language without the rows being replaced.
#include "features/sync/sync_screen_model.h"

#include "app/settings/sync_mode.h"
#include "l10n/l10n_lookup.h"
#include "support/model_column.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quorvale {
namespace {

using test::column;

TEST(SyncModeOptions, OffWebDavAndFolderByNameFollowingTheLanguage)
{
    setCurrentL10n(lookupAppLocalizations(QStringLiteral("en")));
    SyncScreenModel screen;
    GadgetListModel &options = *screen.modeOptions();
    QAbstractItemModelTester tester(&options, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QStringList values{QStringLiteral("off"), QStringLiteral("webdav"), QStringLiteral("folder")};
    EXPECT_EQ(column(options, "value"), values);
    EXPECT_EQ(column(options, "label"),
              (QStringList{syncModeLabel(SyncMode::off), syncModeLabel(SyncMode::webdav), syncModeLabel(SyncMode::folder)}));
    EXPECT_EQ(options.rowOf(QStringLiteral("folder")), 2);

    QSignalSpy resets(&options, &QAbstractItemModel::modelReset);
    setCurrentL10n(lookupAppLocalizations(QStringLiteral("de")));
    EXPECT_EQ(column(options, "value"), values);
    EXPECT_EQ(column(options, "label").at(0), syncModeLabel(SyncMode::off));
    EXPECT_NE(column(options, "label").at(0), QStringLiteral("Off"));
    EXPECT_EQ(resets.count(), 0);
    setCurrentL10n(lookupAppLocalizations(QStringLiteral("en")));
}

} // namespace
} // namespace quorvale
