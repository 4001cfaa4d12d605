#include "app/components/record_list_model.h"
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

QVariant role(const Chips &list, int row, const QByteArray &name)
{
    return list.data(list.index(row), list.roleNames().key(name));
}

TEST(RecordListModel, RolesAreTheRecordsPropertiesByName)
{
    Chips list;
    list.setRecords({{QStringLiteral("study"), QStringLiteral("Study"), QStringLiteral("s120")}, {QStringLiteral("hall"), QStringLiteral("Hall"), QStringLiteral("s40")}});
    QList<QByteArray> names = list.roleNames().values();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (QList<QByteArray>{"filterState", "key", "label"}));
    EXPECT_EQ(role(list, 1, "label").toString(), QStringLiteral("Hall"));
    EXPECT_EQ(role(list, 0, "filterState").toString(), QStringLiteral("s120"));
    EXPECT_FALSE(list.data(list.index(0), Qt::DisplayRole).isValid());
    EXPECT_FALSE(list.data(list.index(0), Qt::UserRole + 4).isValid());
    EXPECT_EQ(list.find(QStringLiteral("hall"))->filterState, QStringLiteral("s40"));
    EXPECT_FALSE(list.find(QStringLiteral("attic")));
}

// The same ids in the same order change only the rows whose values changed, so delegates and a
// view's position stay; other ids replace the list.
TEST(RecordListModel, SameIdsChangeRowsInPlaceOtherIdsReplaceThem)
{
    Chips list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&list, &QAbstractItemModel::dataChanged);
    QSignalSpy counts(&list, &RecordListModel::countChanged);

    struct Step {
        const char *what;
        QList<Chip> records;
        int resets;
        QList<int> changedRows;
        int countChanges;
    };
    const QList<Step> steps{
        {"first list", {{QStringLiteral("study"), QStringLiteral("Study"), QStringLiteral("s1")}, {QStringLiteral("hall"), QStringLiteral("Hall"), QStringLiteral("s2")}}, 1, {}, 1},
        {"the same again", {{QStringLiteral("study"), QStringLiteral("Study"), QStringLiteral("s1")}, {QStringLiteral("hall"), QStringLiteral("Hall"), QStringLiteral("s2")}}, 0, {}, 0},
        {"one count changed", {{QStringLiteral("study"), QStringLiteral("Study"), QStringLiteral("s1")}, {QStringLiteral("hall"), QStringLiteral("Hall"), QStringLiteral("s3")}}, 0, {1}, 0},
        {"both changed", {{QStringLiteral("study"), QStringLiteral("Study"), QStringLiteral("s5")}, {QStringLiteral("hall"), QStringLiteral("Hall"), QStringLiteral("s6")}}, 0, {0, 1}, 0},
        {"another order", {{QStringLiteral("hall"), QStringLiteral("Hall"), QStringLiteral("s6")}, {QStringLiteral("study"), QStringLiteral("Study"), QStringLiteral("s5")}}, 1, {}, 0},
        {"one more", {{QStringLiteral("hall"), QStringLiteral("Hall"), QStringLiteral("s6")}, {QStringLiteral("study"), QStringLiteral("Study"), QStringLiteral("s5")}, {QStringLiteral("attic"), QStringLiteral("Attic"), QStringLiteral("s0")}}, 1, {}, 1},
        {"none", {}, 1, {}, 1},
    };
    for (const Step &step : steps) {
        resets.clear();
        changes.clear();
        counts.clear();
        list.setRecords(step.records);
        EXPECT_EQ(resets.size(), step.resets) << step.what;
        QList<int> changed;
        for (const QList<QVariant> &change : changes)
            changed.append(change.at(0).toModelIndex().row());
        EXPECT_EQ(changed, step.changedRows) << step.what;
        EXPECT_EQ(counts.size(), step.countChanges) << step.what;
        EXPECT_EQ(list.records(), step.records) << step.what;
    }
}

} // namespace
