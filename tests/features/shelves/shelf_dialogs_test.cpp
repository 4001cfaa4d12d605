// The compartment size rows in centimetres and the shelf and compartment dialogs writing through the repository.
#include "data/repositories/shelf_fixture.h"
#include "data/repositories/shelf_repository.h"
#include "features/shelves/compartment_dialog_model.h"
#include "features/shelves/shelf_dialog_model.h"
#include "features/shelves/spec_controller.h"
#include "l10n/l10n_lookup.h"

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Switches the interface language for one scope. The previous code is copied before the switch and
// set again at the end, so scopes can be nested: a German block inside an English test returns to
// English.
struct InLanguage {
    explicit InLanguage(const char *code) : previous(currentL10n().localeName())
    {
        setCurrentL10n(lookupAppLocalizations(QString::fromLatin1(code)));
    }
    ~InLanguage() { setCurrentL10n(lookupAppLocalizations(previous)); }
    QString previous;
};

// Width comes first because most checks need nothing else; measures left out stay unset, which is
// different from zero.
CompartmentRow compartmentRow(const QString &id, std::optional<qint64> width, std::optional<qint64> height = {},
                              std::optional<qint64> capacity = {}, std::optional<QString> media = {})
{
    CompartmentRow row;
    row.id = id;
    row.name = QStringLiteral("Fach ") + id;
    row.widthMm = width;
    row.heightMm = height;
    row.capacity = capacity;
    row.media = media;
    return row;
}

// Each row as "width|height|depth|capacity|media|linked".
QStringList rowsOf(ShelfDialogModel &dialog)
{
    // Reads the texts the fields show, in centimetres and in the current language, so expected
    // strings with decimals depend on the language in force.
    QStringList rows;
    for (const SpecController *row : dialog.compartments()->rows())
        rows.append(QStringList{row->width(), row->height(), row->depth(), row->capacity(),
                                enumName(row->media()), row->linked() ? "linked" : "own"}
                        .join('|'));
    return rows;
}

TEST(SpecControllerTest, RowsShowCentimetresAndStoreMillimetres)
{
    InLanguage english("en");
    struct Case {
        std::optional<qint64> stored;
        const char *shown;
    };
    // Stored millimetres are divided by ten and a decimal is shown only where there is one: 240
    // reads 24 and 325 reads 32.5. No stored width gives an empty field.
    for (const Case &c : {Case{240, "24"}, Case{325, "32.5"}, Case{333, "33.3"}, Case{std::nullopt, ""}}) {
        const SpecController row({compartmentRow("k", c.stored)});
        EXPECT_EQ(row.width(), c.shown);
    }
    {
        // Ends with this block, so the typed texts below are read under English again.
        InLanguage german("de");
        EXPECT_EQ(SpecController({compartmentRow("k", 325)}).width(), "32,5");
    }

    struct Typed {
        const char *text;
        std::optional<int> millimetres;
    };
    // Comma and point both work as decimal sign under English, the unit is optional in either
    // case, and spaces around the text are dropped. 1000 cm is still taken as 10000 mm, while
    // 1000.5, zero and negative sizes give no width.
    const Typed typed[] = {{"38,5 cm", 385}, {"  38.5CM ", 385}, {"38.5", 385}, {"1000", 10000}, {"0", std::nullopt},
                           {"-3", std::nullopt}, {"1000.5", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}};
    // One controller takes the texts in turn, so a refused text must clear the value before it:
    // "0" follows "1000" and must not leave 10000 behind.
    SpecController row({});
    for (const Typed &t : typed) {
        row.setWidth(t.text);
        EXPECT_EQ(row.spec().widthMm, t.millimetres) << t.text;
    }
    // The capacity is a whole number or none, with no range check.
    const std::pair<const char *, std::optional<int>> capacities[] = {{"abc", std::nullopt}, {"0", 0}, {" 12 ", 12},
                                                                      {"-4", -4}, {"", std::nullopt}, {"3.5", std::nullopt}};
    // Zero is a real capacity and differs from none. A fraction is refused rather than rounded.
    for (const auto &[text, value] : capacities) {
        row.setCapacity(text);
        EXPECT_EQ(row.spec().capacity, value) << text;
    }
}

TEST(SpecControllerTest, TheMediumIsStoredElseSuggestedElseLp)
{
    // The row has no stored medium here, so the suggestion in the last field is used; the next
    // check leaves that out too and ends at LP.
    EXPECT_EQ(SpecController({compartmentRow("k", 300), {}, {}, CompartmentMedia::cd}).media(), CompartmentMedia::cd);
    EXPECT_EQ(SpecController({compartmentRow("k", 300)}).media(), CompartmentMedia::lp);
    EXPECT_EQ(SpecController({compartmentRow("k", 300, {}, {}, "ep"), {}, {}, CompartmentMedia::cd}).media(),
              CompartmentMedia::ep);
    // A stored medium that is not one of the choices, here "shelf", counts as none, and the
    // suggestion applies again.
    EXPECT_EQ(SpecController({compartmentRow("k", 300, {}, {}, "shelf"), {}, {}, CompartmentMedia::cd}).media(),
              CompartmentMedia::cd);
}

TEST(SpecControllerTest, TheEstimateFillsTheCapacityAndExplainsItself)
{
    InLanguage english("en");
    SpecController row({});
    row.setCapacity("7");
    row.recompute(); // no width, no estimate: the typed capacity stays
    EXPECT_EQ(row.capacity(), "7");
    EXPECT_TRUE(row.hint().isEmpty());

    row.setWidth("32");
    row.recompute();
    // The expected LP numbers in these tests fit one copy per 4 mm, rounded down: 320 mm give 80,
    // and 325 mm give 81 further below.
    EXPECT_EQ(row.capacity(), "80");
    EXPECT_TRUE(row.hint().startsWith("Calculated: ")) << row.hint().toStdString();
    EXPECT_FALSE(row.hintIsWarning());

    row.setHeight("25"); // too low for LPs: still counted, but the hint warns
    row.recompute();
    EXPECT_EQ(row.capacity(), "80");
    EXPECT_TRUE(row.hintIsWarning());
    // The separator shows that the warning is added to the calculation in the same hint instead of
    // replacing it.
    EXPECT_TRUE(row.hint().contains(" · ")) << row.hint().toStdString();
}

// The language comes first so that the dialog is made and destroyed under English, and the
// database world comes before the repository that uses it.
struct ShelfDialogTest : ::testing::Test {
    InLanguage english{"en"};
    ShelfWorld w;
    std::shared_ptr<ShelfRepository> repository = std::make_shared<ShelfRepository>(*w.db, w.writer);
    ShelfDialogModel dialog;

    ShelfDialogTest() { dialog.setRepository(repository); }
    // Looks the row up anew for each call, because changing the count removes and makes rows and a
    // kept pointer could outlive its row.
    SpecController *row(int i) { return dialog.compartments()->rows().at(i); }
    // Does what typing into a field does: it sets the text and then reports the change, which
    // passes the values on to linked rows or unlinks the row. The flag says whether a size changed
    // and the capacity must be estimated again; it is false for a typed capacity, which the
    // estimate would otherwise overwrite.
    void type(int i, void (SpecController::*field)(const QString &), const char *text, bool size = true)
    {
        (row(i)->*field)(text);
        dialog.compartments()->rowChanged(row(i), size);
    }
};

TEST_F(ShelfDialogTest, NewShelfRowsFollowTheCountAndTheFirstRow)
{
    dialog.startNew();
    // A new shelf starts with four rows; the first stands on its own and the other three follow
    // it.
    EXPECT_EQ(rowsOf(dialog), QStringList({"||||lp|own"}) + QStringList(3, "||||lp|linked"));
    EXPECT_EQ(dialog.compartments()->rows().at(3)->name(), "Compartment D");

    type(0, &SpecController::setWidth, "32");
    // The estimate for 32 cm is made in the first row and arrives in the linked rows together with
    // the width.
    EXPECT_EQ(rowsOf(dialog), QStringList({"32|||80|lp|own"}) + QStringList(3, "32|||80|lp|linked"));

    // Changing row B unlinks it for good: it keeps its values when A changes again.
    type(1, &SpecController::setWidth, "40");
    type(0, &SpecController::setWidth, "20");
    // A at 20 cm gives 50, which C and D take over, while B keeps its 40 cm and 100.
    EXPECT_EQ(rowsOf(dialog), QStringList({"20|||50|lp|own", "40|||100|lp|own", "20|||50|lp|linked", "20|||50|lp|linked"}));
    // A capacity typed into a row other than the first unlinks it too, without recomputing.
    type(2, &SpecController::setCapacity, "12", false);
    EXPECT_EQ(rowsOf(dialog).at(2), "20|||12|lp|own");
    // The note names the row being followed; a row with its own values has no note.
    EXPECT_EQ(dialog.compartments()->linkedText(row(3)), "same as Compartment A");
    EXPECT_EQ(dialog.compartments()->linkedText(row(1)), "");

    dialog.compartments()->relink(row(1));
    // Linking again takes over the first row's present values at once: 20 cm and 50 replace B's 40
    // cm and 100.
    EXPECT_EQ(rowsOf(dialog).at(1), "20|||50|lp|linked");

    // A smaller count drops rows from the end, so A and B keep their state.
    dialog.form()->setCount("2");
    EXPECT_EQ(rowsOf(dialog), QStringList({"20|||50|lp|own", "20|||50|lp|linked"}));
    dialog.form()->setCount("4");
    // Rows that come back are made anew as linked copies of the first. C's typed capacity of 12
    // was lost when its row was dropped.
    EXPECT_EQ(rowsOf(dialog), QStringList({"20|||50|lp|own"}) + QStringList(3, "20|||50|lp|linked"));
    EXPECT_EQ(dialog.compartments()->rows().at(2)->name(), "Compartment C");
    dialog.form()->setCount("none");
    // A count that is not a number leaves no rows, so the first row's values are gone too.
    EXPECT_TRUE(dialog.compartments()->rows().isEmpty());
    dialog.form()->setCount("28");
    // Names follow the position like spreadsheet columns: index 25 is Z, and index 26 goes on with
    // AA.
    EXPECT_EQ(dialog.compartments()->rows().at(26)->name(), "Compartment AA");
    EXPECT_EQ(rowsOf(dialog).at(0), "||||lp|own"); // a first row made anew starts empty
}

TEST_F(ShelfDialogTest, FieldsAreCheckedBeforeAnythingIsWritten)
{
    dialog.startNew();
    struct Case {
        const char *name;
        const char *count;
        const char *columns;
        const char *nameError;
        const char *countError;
        const char *columnsError;
    };
    // The limits are tested on both sides: 0 and 200 compartments pass while -1 and 201 fail, and
    // 50 columns pass while 0 and 51 fail. Blank columns are allowed and leave the choice
    // automatic.
    const Case cases[] = {
        {" ", "4", "", "Please enter a name", "", ""},
        {"Hall", "201", "", "", "0–200", ""},
        {"Hall", "-1", "", "", "0–200", ""},
        {"Hall", "x", "", "", "0–200", ""},
        {"Hall", "4", "0", "", "", "1–50"},
        {"Hall", "4", "51", "", "", "1–50"},
        {"Hall", "0", "50", "", "", ""},
        {"Hall", "200", " ", "", "", ""},
    };
    for (const Case &c : cases) {
        dialog.form()->setName(c.name);
        dialog.form()->setCount(c.count);
        dialog.form()->setColumns(c.columns);
        // The same form goes through the cases, so a check must also clear the error an earlier
        // case left on a field that is now right.
        const bool valid = dialog.validate();
        EXPECT_EQ(dialog.form()->nameError(), c.nameError) << c.name << c.count << c.columns;
        EXPECT_EQ(dialog.form()->countError(), c.countError) << c.count;
        EXPECT_EQ(dialog.form()->columnsError(), c.columnsError) << c.columns;
        EXPECT_EQ(valid, QString(c.nameError).isEmpty() && QString(c.countError).isEmpty()
                             && QString(c.columnsError).isEmpty());
    }
    dialog.form()->setName(" ");
    // Saving runs the checks itself and returns no id when they fail, so a caller need not
    // validate first. The row count shows that nothing reached the database.
    EXPECT_FALSE(await(dialog.saveNow()));
    EXPECT_EQ(w.rows("SELECT COUNT(*) FROM shelves"), QStringList({"0"}));
}

TEST_F(ShelfDialogTest, ANewShelfIsCreatedWithItsCompartmentsAndAutomaticColumns)
{
    dialog.startNew();
    dialog.form()->setName(" Hall ");
    dialog.form()->setRoom("  ");
    dialog.form()->setDescription(" By the door ");
    dialog.form()->setCount("2");
    dialog.colors()->selectColor(4);
    // The comma is accepted under English as well: 32,5 becomes 325 mm. The second row is linked
    // and is written with the same values as the first.
    type(0, &SpecController::setWidth, "32,5");
    const std::optional<QString> id = await(dialog.saveNow());
    ASSERT_TRUE(id);
    // Texts are trimmed before they are stored, and a room of spaces or a blank column count
    // becomes NULL rather than an empty text.
    EXPECT_EQ(w.rows("SELECT name, room, description, color, columns FROM shelves WHERE id = ?", {*id}),
              QStringList({"Hall|NULL|By the door|4282022869|NULL"}));
    EXPECT_EQ(w.rows("SELECT name, width_mm, capacity, media FROM compartments WHERE shelf_id = ? ORDER BY sort_order",
                     {*id}),
              QStringList({"Compartment A|325|81|lp", "Compartment B|325|81|lp"}));
    EXPECT_FALSE(dialog.saving());

    // Count 0: a shelf without compartments.
    dialog.startNew();
    dialog.form()->setName("Bare");
    dialog.form()->setCount("0");
    dialog.form()->setColumns("3");
    EXPECT_TRUE(dialog.compartments()->rows().isEmpty());
    const std::optional<QString> bare = await(dialog.saveNow());
    ASSERT_TRUE(bare);
    // The dialog is used again after a save; the new start must not carry over the earlier shelf's
    // id or rows, so this shelf ends up with no compartments.
    EXPECT_EQ(w.rows("SELECT COUNT(*) FROM compartments WHERE shelf_id = ?", {*bare}), QStringList({"0"}));
    EXPECT_EQ(w.rows("SELECT columns FROM shelves WHERE id = ?", {*bare}), QStringList({"3"}));
}

TEST_F(ShelfDialogTest, EditingShowsLinkedRowsAndWritesOnlySpecsOfTheCompartments)
{
    w.shelf("s1", "Hall");
    w.compartment("k1", "s1", 0, "Fach A");
    w.compartment("k2", "s1", 1, "Fach B");
    w.compartment("k3", "s1", 2, "Fach C");
    // k1 and k2 get identical specs, while k3 differs just in its capacity, 70 instead of 75.
    await(repository->saveCompartmentSpecs({{"k1", {300, 330, 320, CompartmentMedia::lp, 75}},
                                            {"k2", {300, 330, 320, CompartmentMedia::lp, 75}},
                                            {"k3", {300, 330, 320, CompartmentMedia::lp, 70}}}));
    const QList<ShelfWithStats> shelves = await(repository->getShelves());
    dialog.startEdit(shelves.first());
    EXPECT_FALSE(dialog.isNew());
    // The saved specs hold no link, so it is read from the values on opening: k2 equals the first
    // row and shows as linked, while a different capacity is enough to make k3 stand alone.
    EXPECT_EQ(rowsOf(dialog), QStringList({"30|33|32|75|lp|own", "30|33|32|75|lp|linked", "30|33|32|70|lp|own"}));
    // A German default name reads in the current language, and the dialog leaves it stored as it was.
    EXPECT_EQ(dialog.compartments()->rows().at(2)->name(), "Compartment C");

    dialog.form()->setName("Hall 2");
    dialog.form()->setColumns("");
    // The new width reaches k2 through the link, so both are written with 400 mm and 100, while k3
    // keeps 300 mm and 70.
    type(0, &SpecController::setWidth, "40");
    const std::optional<QString> saved = await(dialog.saveNow());
    EXPECT_EQ(saved, QString("s1"));
    EXPECT_EQ(w.rows("SELECT name, columns FROM shelves WHERE id = 's1'"), QStringList({"Hall 2|NULL"}));
    EXPECT_EQ(w.rows("SELECT name, width_mm, capacity FROM compartments ORDER BY sort_order"),
              QStringList({"Fach A|400|100", "Fach B|400|100", "Fach C|300|70"}));
}

TEST_F(ShelfDialogTest, AFailedSaveShowsWhyAndCanBeTriedAgain)
{
    // Makes the insert of the shelf fail in the database, after the fields have passed their
    // checks.
    w.rows("CREATE TRIGGER refuse BEFORE INSERT ON shelves BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    dialog.startNew();
    dialog.form()->setName("Hall");
    EXPECT_FALSE(await(dialog.saveNow()));
    // The saving state has to end after a failure too, or the dialog would stay busy and could not
    // be tried again.
    EXPECT_FALSE(dialog.saving());
    EXPECT_TRUE(dialog.saveError().contains("disk is full")) << dialog.saveError().toStdString();

    w.rows("DROP TRIGGER refuse");
    // Nothing is typed again in between: the form kept its values through the failure, and the
    // success clears the error text.
    EXPECT_TRUE(await(dialog.saveNow()));
    EXPECT_TRUE(dialog.saveError().isEmpty());
    EXPECT_EQ(w.rows("SELECT name FROM shelves"), QStringList({"Hall"}));
}

TEST_F(ShelfDialogTest, CompartmentDialogStartsFromTheEditedOrTheLikeCompartment)
{
    w.shelf("s1", "Hall");
    w.compartment("k1", "s1", 0, "Fach A");
    await(repository->saveCompartmentSpecs({{"k1", {300, 330, 320, CompartmentMedia::cd, 75}}}));
    const CompartmentRow like = await(repository->getShelves()).first().compartments.first().compartment;

    CompartmentDialogModel compartment;
    compartment.setRepository(repository);
    // No compartment to edit is given, so this is a new one that takes its specs from the like
    // compartment. That one's CD medium wins over the suggested LP.
    compartment.start({"s1", std::nullopt, like, CompartmentMedia::lp, "Compartment B"});
    EXPECT_TRUE(compartment.isNew());
    EXPECT_EQ(compartment.name(), "Compartment B");
    EXPECT_EQ(compartment.spec()->width(), "30");
    EXPECT_EQ(compartment.spec()->media(), CompartmentMedia::cd);
    compartment.spec()->setWidth("60");
    // Reports the changed size, which replaces the copied capacity of 75 by an estimate for CDs:
    // 114 at 60 cm.
    compartment.specChanged(true);
    ASSERT_TRUE(await(compartment.saveNow()));
    EXPECT_EQ(w.rows("SELECT name, width_mm, capacity, media FROM compartments WHERE shelf_id = 's1' "
                     "ORDER BY sort_order"),
              QStringList({"Fach A|300|75|cd", "Compartment B|600|114|cd"}));

    // Editing without touching the name stores the default name in the current language's wording.
    compartment.start({"s1", like, std::nullopt, std::nullopt, {}});
    // k1 is stored as "Fach A" but shown in English wording. Saving the shown name below therefore
    // changes the stored text, unlike the shelf dialog, which leaves it alone.
    EXPECT_EQ(compartment.name(), "Compartment A");
    compartment.setName(" ");
    // A blank name stops the save, and the same dialog can go on once the name is filled in.
    EXPECT_FALSE(await(compartment.saveNow()));
    EXPECT_EQ(compartment.nameError(), "Please enter a name");
    compartment.setName("Compartment A");
    compartment.setDescription("  ");
    ASSERT_TRUE(await(compartment.saveNow()));
    EXPECT_EQ(w.rows("SELECT name, description FROM compartments WHERE id = 'k1'"),
              QStringList({"Compartment A|NULL"}));
}

} // namespace
