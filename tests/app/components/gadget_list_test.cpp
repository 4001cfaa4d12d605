/*
 * Exercises a list model of gadget records, using genre chips as the sample. Roles are looked up
 * by property name and records by key. The second test feeds one model a series of lists and
 * compares the signals of each update with what a view needs to hear.
 */
#include "features/collection/collection_filter_model.h"

#include "support/qt_print.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

using namespace quorvale;

namespace {

// Genre chips as the records: a key, a label and a state.
using Chips = GenreChipList;
using Chip = GenreChip;

// Finds the role number by its name, so the tests do not rely on how the roles are numbered.
QVariant role(const Chips &list, int row, const QByteArray &name)
{
    return list.data(list.index(row), list.roleNames().key(name));
}

TEST(GadgetList, RolesAreTheRecordsPropertiesByName)
{
    // The argument names the property that identifies a record; record() and the comparison of old
    // and new rows go by it.
    Chips list("key");
    list.setRows({{QStringLiteral("study"), QStringLiteral("Study"), QStringLiteral("s120")}, {QStringLiteral("hall"), QStringLiteral("Hall"), QStringLiteral("s40")}});
    QList<QByteArray> names = list.roleNames().values();
    // The names come out of a hash in no fixed order, so they are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (QList<QByteArray>{"filterState", "key", "label"}));
    EXPECT_EQ(role(list, 1, "label").toString(), QStringLiteral("Hall"));
    EXPECT_EQ(role(list, 0, "filterState").toString(), QStringLiteral("s120"));
    EXPECT_FALSE(list.data(list.index(0), Qt::DisplayRole).isValid());
    // There are three properties, so this number lies past the roles and gives an invalid value.
    EXPECT_FALSE(list.data(list.index(0), Qt::UserRole + 4).isValid());
    EXPECT_EQ(list.record(QStringLiteral("hall"))->filterState, QStringLiteral("s40"));
    // An unknown key gives a result that tests false, so callers must check it before
    // dereferencing.
    EXPECT_FALSE(list.record(QStringLiteral("attic")));
}

// The same keys in the same order announce only the stretch of rows whose values changed, so
// delegates and a view's position stay; other keys replace the list.
TEST(GadgetList, SameKeysChangeRowsInPlaceOtherKeysReplaceThem)
{
    Chips list("key");
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&list, &QAbstractItemModel::dataChanged);

    struct Step {
        const char *what;
        QList<Chip> records;
        int resets;
        // Empty when no change is announced. {1, 1} means the second row alone, {0, 1} both rows.
        QList<int> changedStretch; // first and last row of the one change announced
    };
    // The steps build on each other: "another order" holds the same two records as "both changed",
    // swapped, and still resets. Setting identical records is silent, with neither a reset nor a
    // change.
    const QList<Step> steps{
        {"first list", {{QStringLiteral("study"), QStringLiteral("Study"), QStringLiteral("s1")}, {QStringLiteral("hall"), QStringLiteral("Hall"), QStringLiteral("s2")}}, 1, {}},
        {"the same again", {{QStringLiteral("study"), QStringLiteral("Study"), QStringLiteral("s1")}, {QStringLiteral("hall"), QStringLiteral("Hall"), QStringLiteral("s2")}}, 0, {}},
        {"one count changed", {{QStringLiteral("study"), QStringLiteral("Study"), QStringLiteral("s1")}, {QStringLiteral("hall"), QStringLiteral("Hall"), QStringLiteral("s3")}}, 0, {1, 1}},
        {"both changed", {{QStringLiteral("study"), QStringLiteral("Study"), QStringLiteral("s5")}, {QStringLiteral("hall"), QStringLiteral("Hall"), QStringLiteral("s6")}}, 0, {0, 1}},
        {"another order", {{QStringLiteral("hall"), QStringLiteral("Hall"), QStringLiteral("s6")}, {QStringLiteral("study"), QStringLiteral("Study"), QStringLiteral("s5")}}, 1, {}},
        {"one more", {{QStringLiteral("hall"), QStringLiteral("Hall"), QStringLiteral("s6")}, {QStringLiteral("study"), QStringLiteral("Study"), QStringLiteral("s5")}, {QStringLiteral("attic"), QStringLiteral("Attic"), QStringLiteral("s0")}}, 1, {}},
        {"none", {}, 1, {}},
    };
    for (const Step &step : steps) {
        resets.clear();
        changes.clear();
        list.setRows(step.records);
        EXPECT_EQ(resets.size(), step.resets) << step.what;
        QList<int> changed;
        // Each signal adds its first and last row. One comparison therefore checks both the extent
        // and the number of signals: two separate announcements would give four numbers and fail.
        for (const QList<QVariant> &change : changes)
            changed << change.at(0).toModelIndex().row() << change.at(1).toModelIndex().row();
        EXPECT_EQ(changed, step.changedStretch) << step.what;
        EXPECT_EQ(list.count(), step.records.size()) << step.what;
        // The contents are compared after every step, including the silent one, so a missing
        // signal cannot hide a list that was not updated.
        EXPECT_EQ(list.records(), step.records) << step.what;
    }
}

} // namespace
