/*
 * Compares the QML-facing licence list with the registry it is built from. The registry is filled
 * and read first, and the model is created afterwards and checked row by row against that
 * snapshot.
 */
#include "features/licenses/font_licenses.h"
#include "features/licenses/license_registry.h"

#include "support/qt_print.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace quorvale {
namespace {

// Finds the role number by searching the role names backwards, the way a delegate addresses a role
// by name. An unknown name becomes -1, which matches no role in the model's table.
QVariant role(const QAbstractItemModel &model, int row, const QByteArray &name)
{
    return model.data(model.index(row, 0), model.roleNames().key(name, -1));
}

// The page's list holds every registered component in the registry's order, and the text of a
// row is that component's own licence text; a row outside the list has none.
TEST(LicensesQml, RowsAndTextsFollowTheRegistry)
{
    registerFontLicenses();
    const QList<LicenseEntry> expected = LicenseRegistry::entries();
    // With an empty registry the loop below would run zero times and prove nothing.
    ASSERT_FALSE(expected.isEmpty());

    LicensesQml licenses;
    GadgetListModel *entries = licenses.entries();
    QAbstractItemModelTester tester(entries, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(entries->rowCount(), expected.size());
    for (int row = 0; row < expected.size(); ++row) {
        const LicenseEntry &entry = expected.at(row);
        EXPECT_EQ(role(*entries, row, "name").toString(), entry.name) << row;
        EXPECT_EQ(role(*entries, row, "detail").toString(), entry.detail) << qPrintable(entry.name);
        EXPECT_EQ(role(*entries, row, "licenses").toString(), entry.licenses) << qPrintable(entry.name);
        EXPECT_EQ(entries->get(row).value<LicenseRow>(), (LicenseRow{entry.name, entry.detail, entry.licenses}));
        EXPECT_EQ(licenses.text(row), entry.text) << qPrintable(entry.name);
    }
    // The two nearest rows outside the list: -1 before the first and size() just past the last.
    for (const int outside : {-1, int(expected.size())}) {
        EXPECT_TRUE(licenses.text(outside).isEmpty()) << outside;
        EXPECT_EQ(entries->get(outside).value<LicenseRow>(), LicenseRow{}) << outside;
    }
    // The same list object is handed out again, and the reads outside the range have not added
    // rows.
    EXPECT_EQ(licenses.entries(), entries);
    EXPECT_EQ(entries->rowCount(), expected.size());
}

} // namespace
} // namespace quorvale
