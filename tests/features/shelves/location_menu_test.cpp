// The compartment menu: flat under shelf captions or one submenu per shelf.
#include "features/shelves/location_menu.h"
#include "shelf_builders.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Each entry as "key label trailing", captions as "# key", submenus as "> key [children]";
// the current compartment ends in "*".
QStringList describe(const QList<LocationMenuEntry> &entries)
{
    QStringList lines;
    for (const LocationMenuEntry &entry : entries) {
        switch (entry.kind) {
        case LocationMenuEntry::Kind::caption:
            lines.append("# " + entry.label);
            break;
        case LocationMenuEntry::Kind::submenu:
            // Submenus nest through recursion, so a whole menu can be compared as one list of
            // strings.
            lines.append("> " + entry.label + " [" + describe(entry.children).join(", ") + "]");
            break;
        case LocationMenuEntry::Kind::compartment:
            lines.append(entry.label + " " + entry.trailing + (entry.current ? "*" : ""));
            break;
        }
    }
    return lines;
}

ShelfWithStats shelfWith(const QString &id, int compartments)
{
    // Ids count from 0 and names run from A, so shelfWith("b", 2) gives b0 "Fach A" and b1 "Fach
    // B". The shelf's name is its id in capitals, which tells names and ids apart in the
    // expectations.
    QList<CompartmentStats> list;
    for (int i = 0; i < compartments; ++i)
        list.append(CompartmentBuilder(id + QString::number(i)).named(QStringLiteral("Fach %1").arg(QChar(u'A' + i))));
    ShelfWithStats shelf = shelfOf(list, std::nullopt, id);
    shelf.shelf.name = id.toUpper();
    return shelf;
}

const AppLocalizations &english()
{
    return lookupAppLocalizations("en");
}

TEST(LocationMenuItems, TwelveCompartmentsAreListedFlatAndOneMoreMakesSubmenus)
{
    const QList<ShelfWithStats> twelve{shelfWith("a", 4), shelfWith("b", 4), shelfWith("c", 4)};
    const QList<LocationMenuEntry> flat = locationMenuItems(twelve, std::nullopt, std::nullopt, english());
    // Twelve compartments and three shelf captions make fifteen entries; captions do not count
    // towards the limit of twelve.
    EXPECT_EQ(describe(flat).size(), 15);
    // The German default name "Fach A" is shown in the language passed in. The 0 is the fill of a
    // compartment without copies and without a capacity.
    EXPECT_EQ(describe(flat).mid(0, 3), QStringList({"# A", "Compartment A 0", "Compartment B 0"}));
    EXPECT_EQ(flat.first().key, "location-menu-shelf-a");
    EXPECT_EQ(flat.at(1).key, "location-menu-a0");
    // The caption takes the shelf's colour, here the default that shelfOf sets.
    EXPECT_EQ(flat.first().color, QColor(0xFFE8603C));

    QList<ShelfWithStats> thirteen = twelve;
    // The limit looks at the sum over the shelves: 4 + 4 + 4 + 1 = 13 turns the flat list into
    // submenus, although no shelf grew.
    thirteen.append(shelfWith("d", 1));
    EXPECT_EQ(describe(locationMenuItems(thirteen, std::nullopt, std::nullopt, english())),
              QStringList({"> A [Compartment A 0, Compartment B 0, Compartment C 0, Compartment D 0]",
                           "> B [Compartment A 0, Compartment B 0, Compartment C 0, Compartment D 0]",
                           "> C [Compartment A 0, Compartment B 0, Compartment C 0, Compartment D 0]",
                           "D 0"})); // a shelf of one compartment is one entry bearing the shelf's name
}

TEST(LocationMenuItems, TheFirstShelfLeadsAndShelvesWithoutCompartmentsNeverShow)
{
    const QList<ShelfWithStats> shelves{shelfWith("a", 1), shelfWith("empty", 0), shelfWith("b", 2)};
    // b1 is the current compartment and b the shelf to list first. Shelf b moves to the front, a
    // follows, and the star lands on the second compartment of b because its ids start at b0.
    EXPECT_EQ(describe(locationMenuItems(shelves, QString("b1"), QString("b"), english())),
              QStringList({"# B", "Compartment A 0", "Compartment B 0*", "# A", "Compartment A 0"}));
    // Not even as a caption when it is the one to list first.
    EXPECT_EQ(describe(locationMenuItems(shelves, std::nullopt, QString("empty"), english())).first(), "# A");
    // With nothing to choose from the menu is wholly empty, so no lone caption remains.
    EXPECT_TRUE(locationMenuItems({shelfWith("empty", 0)}, std::nullopt, std::nullopt, english()).isEmpty());
    EXPECT_TRUE(locationMenuItems({}, std::nullopt, std::nullopt, english()).isEmpty());
}

TEST(LocationMenuItems, EntriesShowTheirFill)
{
    // A compartment with a capacity shows its fill in places of its medium: the 37.6 worked out
    // below is rounded to 38 of 60.
    CompartmentBuilder measured("m");
    measured.named("Top").holding(60).forMedia("lp");
    for (int i = 0; i < 35; ++i)
        measured.lp(QString::number(i));
    measured.cd("c"); // 35 + 10.4 / 4 = 37.6 places
    // Without a capacity there is nothing to measure against, so the copies are simply counted:
    // one LP and one CD give 2.
    CompartmentBuilder counted("n");
    counted.named("Bottom").lp("x").cd("y");
    const QList<LocationMenuEntry> entries =
        locationMenuItems({shelfOf({measured, counted})}, QString("n"), std::nullopt, english());
    EXPECT_EQ(describe(entries), QStringList({"# Shelf s1", "Top 38 / 60", "Bottom 2*"}));
}

TEST(LocationMenuModelTest, RowsCarryTheEntriesAndSubmenusTheirOwnModel)
{
    LocationMenuModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QList<ShelfWithStats> shelves;
    for (const char *id : {"a", "b", "c", "d"})
        shelves.append(shelfWith(id, 4));
    // Sixteen compartments exceed the limit, so the model gets four submenu rows, and the current
    // compartment sits inside the second.
    model.setEntries(locationMenuItems(shelves, QString("b2"), std::nullopt, english()));
    ASSERT_EQ(model.count(), 4);
    const QModelIndex second = model.index(1);
    EXPECT_EQ(second.data(LocationMenuModel::KindRole).toString(), "submenu");
    EXPECT_EQ(second.data(LocationMenuModel::KeyRole).toString(), "location-menu-shelf-b");
    // The submenu's model is handed out as a plain QObject pointer. The cast gives null for
    // another type, so the assertion must come before its first use.
    auto *children = qobject_cast<LocationMenuModel *>(second.data(LocationMenuModel::ChildrenRole).value<QObject *>());
    ASSERT_TRUE(children);
    EXPECT_EQ(children->count(), 4);
    // b2 is the third compartment of its shelf, as ids start at 0, which puts it in row 2.
    EXPECT_TRUE(children->index(2).data(LocationMenuModel::CurrentRole).toBool());
    EXPECT_EQ(children->index(2).data(LocationMenuModel::CompartmentIdRole).toString(), "b2");
}

} // namespace
