// The list model over gadget values: roles by property name, rows known by their key, and the
// views told of changes in place when the keys stay, of a reset when they do not.
#include "app/components/gadget_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A small record for the model to show. Its three properties become the roles, and shelfId serves
// as the key. The member order matters, because the tests fill it by position: {"a", "Hall", 3} is
// id, name, records. Q_GADGET in a source file also needs the moc include at the end.
struct Shelf {
    Q_GADGET
    Q_PROPERTY(QString shelfId MEMBER shelfId)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(int records MEMBER records)

public:
    QString shelfId;
    QString name;
    int records = 0;
};

} // namespace

using namespace quorvale;

namespace {

// Reads the names through roleNames and data, as a view would, so it checks what the model
// publishes and not what was passed in.
QStringList namesIn(const GadgetListModel &model)
{
    QStringList names;
    const int role = model.roleNames().key("name");
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.data(model.index(row), role).toString());
    return names;
}

TEST(GadgetListModel, TheGadgetsPropertiesAreItsRolesAndItsRowsAreFoundByKey)
{
    GadgetListModel model(Shelf::staticMetaObject, "shelfId");
    // In Fatal mode the tester aborts on the first inconsistent index or signal. It is declared
    // after the model and so is destroyed before it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Compared as sets because roleNames is a hash and has no dependable order.
    EXPECT_EQ(QSet<QByteArray>(model.roleNames().cbegin(), model.roleNames().cend()),
              QSet<QByteArray>({"shelfId", "name", "records"}));

    model.setRows(QList<Shelf>{{"a", "Hall", 3}, {"b", "Attic", 0}});
    EXPECT_EQ(model.count(), 2);
    EXPECT_EQ(namesIn(model), QStringList({"Hall", "Attic"}));
    EXPECT_EQ(model.data(model.index(0), model.roleNames().key("records")).toInt(), 3);
    EXPECT_EQ(model.rowOf("b"), 1);
    EXPECT_EQ(model.rowOf("none"), -1);
    ASSERT_NE(model.find<Shelf>("b"), nullptr);
    EXPECT_EQ(model.find<Shelf>("b")->name, "Attic");
    EXPECT_EQ(model.find<Shelf>("none"), nullptr);
    EXPECT_EQ(model.get(1).value<Shelf>().name, "Attic");
    // 2 is one past the last row and -1 lies before the first. Both still give a Shelf, with
    // default values, so its properties can be read without a bounds check.
    for (int outside : {2, -1}) {
        EXPECT_EQ(model.get(outside).metaType(), QMetaType::fromType<Shelf>());
        EXPECT_EQ(model.get(outside).value<Shelf>().shelfId, QString());
    }
    EXPECT_FALSE(model.data(model.index(0), Qt::DisplayRole).isValid());
}

// Each step: the rows set, and whether the views saw a reset or values changed in place.
TEST(GadgetListModel, SameKeysInOrderChangeInPlaceAnythingElseResets)
{
    struct Step {
        const char *tag;
        QList<Shelf> rows;
        bool reset;
    };
    // Each step is compared with the rows the previous one left, so the order of the steps
    // matters. In "a key changes", b becomes d while the name stays Loft, and that alone calls for
    // a reset.
    const QList<Step> steps{
            {"first rows", {{"a", "Hall", 3}, {"b", "Attic", 0}}, true},
            {"a value changes", {{"a", "Hall", 4}, {"b", "Loft", 0}}, false},
            {"a row is added", {{"a", "Hall", 4}, {"b", "Loft", 0}, {"c", "Cellar", 1}}, true},
            {"the order changes", {{"c", "Cellar", 1}, {"a", "Hall", 4}, {"b", "Loft", 0}}, true},
            {"a key changes", {{"c", "Cellar", 1}, {"a", "Hall", 4}, {"d", "Loft", 0}}, true},
            {"nothing changes", {{"c", "Cellar", 1}, {"a", "Hall", 4}, {"d", "Loft", 0}}, false},
            {"all go", {}, true},
            {"still empty", {}, false},
    };
    GadgetListModel model(Shelf::staticMetaObject, "shelfId");
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy content(&model, &GadgetListModel::contentChanged);
    for (const Step &step : steps) {
        // Spies accumulate, so they are emptied to count the signals of one step only.
        resets.clear();
        changes.clear();
        content.clear();
        model.setRows(step.rows);
        QStringList expected;
        for (const Shelf &shelf : step.rows)
            expected.append(shelf.name);
        EXPECT_EQ(namesIn(model), expected) << step.tag;
        EXPECT_EQ(resets.size(), step.reset ? 1 : 0) << step.tag;
        // An update in place announces one change even when the values are equal, as in "nothing
        // changes". An empty list has no rows to name in the signal, so "still empty" expects
        // none.
        EXPECT_EQ(changes.size(), !step.reset && !step.rows.isEmpty() ? 1 : 0) << step.tag;
        // Bindings that read rows through `get` hang on `count`, so it notifies on every update.
        EXPECT_EQ(content.size(), 1) << step.tag;
    }
}

} // namespace

#include "gadget_list_model_test.moc"
