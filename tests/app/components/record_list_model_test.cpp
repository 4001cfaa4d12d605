// Rows found by id, and a replacement that keeps the rows whose ids stayed in place.
#include "app/components/record_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// The map's keys must match the role names given to the model.
QVariantMap row(const QString &id, const QString &title)
{
    return {{"id", id}, {"title", title}};
}

// Reads the rows back through data. Role numbers follow the order of the names given to the
// constructor: "id" is Qt::UserRole and "title" the next.
QList<QVariantMap> titles(const RecordListModel &model)
{
    QList<QVariantMap> out;
    for (int i = 0; i < model.rowCount(); ++i)
        out.append({{"id", model.data(model.index(i), Qt::UserRole)},
                    {"title", model.data(model.index(i), Qt::UserRole + 1)}});
    return out;
}

} // namespace

TEST(RecordListModel, namesItsRolesAndFindsRowsById)
{
    // The second argument names the role whose value identifies a row.
    RecordListModel model({"id", "title"}, "id");
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows({row("a", "Blue"), row("b", "Kind")});

    EXPECT_EQ(model.roleNames().value(Qt::UserRole), "id");
    EXPECT_EQ(model.roleNames().value(Qt::UserRole + 1), "title");
    EXPECT_EQ(model.indexOf("b"), 1);
    EXPECT_EQ(model.indexOf("zzz"), -1);
    EXPECT_EQ(model.value("b", "title").toString(), "Kind");
    EXPECT_FALSE(model.value("zzz", "title").isValid());
    EXPECT_EQ(model.valueAt(0, "title").toString(), "Blue");
    // The two rows have indexes 0 and 1, so 2 is the first one outside and gives an invalid value,
    // as an unknown id does.
    EXPECT_FALSE(model.valueAt(2, "title").isValid());
    EXPECT_FALSE(model.data(model.index(0), Qt::UserRole + 2).isValid());
}

TEST(RecordListModel, replacingRowsTellsOnlyWhatChanged)
{
    RecordListModel model({"id", "title"}, "id");
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    // Follows the length only: it is expected when the number of rows changes, not at every reset.
    QSignalSpy counts(&model, &RecordListModel::countChanged);

    model.setRows({row("a", "Blue"), row("b", "Kind")});
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(counts.size(), 1);

    // Same ids in the same order: the one changed row is announced, the views keep their delegates.
    model.setRows({row("a", "Blue"), row("b", "Kind of Blue")});
    EXPECT_EQ(resets.size(), 1);
    // Asserted, because the next line reads the first signal and would be out of range without
    // one.
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).at(0).toModelIndex().row(), 1);
    EXPECT_EQ(titles(model).at(1).value("title").toString(), "Kind of Blue");

    // Another order is another list.
    model.setRows({row("b", "Kind of Blue"), row("a", "Blue")});
    EXPECT_EQ(resets.size(), 2);
    // The reorder reset the model but left two rows, so the count is not announced again.
    EXPECT_EQ(counts.size(), 1);
    EXPECT_EQ(model.indexOf("a"), 1);

    model.setRows({});
    EXPECT_EQ(model.count(), 0);
    // The second announcement comes from going from two rows to none.
    EXPECT_EQ(counts.size(), 2);
}

TEST(RecordListModel, withoutIdRowsAreToldApartByPosition)
{
    // No id role is named here, so a row's position is its identity.
    RecordListModel model({"value", "label"});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setRows({{{"value", 1}, {"label", "one"}}});
    model.setRows({{{"value", 2}, {"label", "two"}}});
    // The one reset comes from filling the empty model. The second call again has a single row at
    // position 0, so it counts as the same row with new values, although "value" went from 1 to 2.
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(model.valueAt(0, "label").toString(), "two");
}
