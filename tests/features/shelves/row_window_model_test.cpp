// The stretch of rows a lazily made grid shows: only the rows that come and go are told, the
// kept rows keep their cell, and a held stretch only grows.
#include "features/shelves/row_window_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStringListModel>

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// What a view over the window holds: each row's cell as read when its delegate was made, and
// how many delegates were made.
class Mirror {
public:
    explicit Mirror(RowWindowModel &model) : _model(model)
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex &, int first, int last) {
            for (int row = first; row <= last; ++row)
                _cells.insert(row, cellAt(row));
            made += last - first + 1;
        });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                         [this](const QModelIndex &, int first, int last) { _cells.remove(first, last - first + 1); });
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] {
            _cells.clear();
            for (int row = 0; row < _model.rowCount(); ++row)
                _cells.append(cellAt(row));
            made += _model.rowCount();
        });
    }

    int cellAt(int row) const
    {
        const int role = _model.roleNames().key("cell");
        return _model.data(_model.index(row), role).toInt();
    }
    // The cells the view holds, as "first..last".
    QString cells() const
    {
        for (int i = 1; i < _cells.size(); ++i) {
            if (_cells.at(i) != _cells.at(i - 1) + 1)
                return QStringLiteral("gap after %1").arg(_cells.at(i - 1));
        }
        return _cells.isEmpty() ? QStringLiteral("none")
                                : QStringLiteral("%1..%2").arg(_cells.first()).arg(_cells.last());
    }

    int made = 0;

private:
    RowWindowModel &_model;
    QList<int> _cells;
};

QStringList rows(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("row %1").arg(i));
    return list;
}

TEST(RowWindowModelTest, MovingTheStretchMakesOnlyTheRowsThatCome)
{
    QStringListModel source(rows(100));
    RowWindowModel window;
    QAbstractItemModelTester tester(&window, QAbstractItemModelTester::FailureReportingMode::Fatal);
    Mirror view(window);
    window.setSource(&source);

    struct Step {
        const char *what;
        int from, to;
        bool holding;
        const char *cells;
        int made;
    };
    const Step steps[] = {
        {"the first screen", 0, 30, false, "0..29", 30},
        {"down a little: ten rows come, twenty stay", 10, 40, false, "10..39", 10},
        {"back up a little", 5, 35, false, "5..34", 5},
        {"the stretch shrinks at both ends", 8, 30, false, "8..29", 0},
        {"a jump away: everything anew", 60, 90, false, "60..89", 30},
        {"past the end: clamped", 90, 200, false, "90..99", 10},
        {"held: the stretch only grows", 0, 10, true, "0..99", 90},
        {"held: asking for less keeps it", 40, 50, true, "0..99", 0},
        {"let go: the last asked-for stretch", 40, 50, false, "40..49", 0},
        {"nothing asked for", 50, 50, false, "none", 0},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        const int before = view.made;
        window.setHolding(step.holding);
        window.setFrom(step.from);
        window.setTo(step.to);
        EXPECT_EQ(view.cells(), QString::fromLatin1(step.cells));
        EXPECT_EQ(view.made - before, step.made);
        EXPECT_EQ(window.count(), window.rowCount());
        for (int row = 0; row < window.rowCount(); ++row)
            ASSERT_EQ(window.data(window.index(row), Qt::DisplayRole).toString(),
                      QStringLiteral("row %1").arg(window.first() + row));
    }
}

TEST(RowWindowModelTest, FollowsTheSourcesChanges)
{
    QStringListModel source(rows(100));
    RowWindowModel window;
    QAbstractItemModelTester tester(&window, QAbstractItemModelTester::FailureReportingMode::Fatal);
    Mirror view(window);
    window.setSource(&source);
    window.setFrom(20);
    window.setTo(30);
    QSignalSpy changed(&window, &QAbstractItemModel::dataChanged);

    // A change inside the stretch reaches the row that shows it; one outside reaches nobody.
    source.setData(source.index(25), QStringLiteral("changed"));
    source.setData(source.index(70), QStringLiteral("far away"));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 5);
    EXPECT_EQ(window.data(window.index(5), Qt::DisplayRole).toString(), QStringLiteral("changed"));

    // Fewer rows than the stretch asks for: what is left of it, and it grows back with the rows.
    source.setStringList(rows(25));
    EXPECT_EQ(view.cells(), QStringLiteral("20..24"));
    source.setStringList(rows(100));
    EXPECT_EQ(view.cells(), QStringLiteral("20..29"));
    // A row removed before the stretch moves every row after it.
    source.removeRows(0, 1);
    EXPECT_EQ(window.data(window.index(0), Qt::DisplayRole).toString(), QStringLiteral("row 21"));
    EXPECT_EQ(view.cells(), QStringLiteral("20..29"));
}

} // namespace
