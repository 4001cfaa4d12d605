// The main genre dialog's writes and the compartment picker's ordered choice.
#include "data/repositories/shelf_fixture.h"
#include "data/repositories/sorting_repository.h"
#include "features/sorting/sorting_dialogs.h"

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Checks how the genre dialog's result is stored and how the compartment picker keeps its order.
// finishGenreDialog gets the dialog's result word, the typed texts and an optional genre id, and
// returns whether it wrote; the tests then read the table by SQL. The picker works in memory:
// start() takes the earlier choice and the slots, toggle() and clear() change it, and chosen() and
// the place numbers show the same order from two sides.
TEST(GenreDialog, AliasesAreThePiecesBetweenCommasTrimmed)
{
    // Pieces that are blank after trimming drop out, so a double or trailing comma adds nothing,
    // while the space inside "blues rock" stays.
    const struct {
        QString text;
        QStringList aliases;
    } cases[] = {
        {"", {}},
        {"blues rock", {"blues rock"}},
        {" blues rock ,, delta blues ,", {"blues rock", "delta blues"}},
        {" , ", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(splitAliases(c.text), c.aliases) << c.text.toStdString();
}

struct GenreDialogTest : ::testing::Test {
    ShelfWorld w;
    // Members are initialised in the order they are declared, so w must stand above the repository
    // that takes its database and writer.
    std::shared_ptr<SortingRepository> sorting = std::make_shared<SortingRepository>(*w.db, w.writer);

    // Awaiting the task lets a test query the database on the next line. Without an id a save
    // creates a genre; with one it edits that genre.
    bool finish(const QString &result, const QString &name, const QString &aliases, std::optional<QString> id = {})
    {
        return await(finishGenreDialog(sorting, result, name, aliases, id));
    }
    // Rows marked as deleted are left out, so a removed genre disappears here even if its row
    // remains.
    QStringList genres() { return w.rows("SELECT name, aliases FROM main_genres WHERE deleted = 0 ORDER BY sort_order"); }
};

TEST_F(GenreDialogTest, SavingStoresTheTrimmedNameAndAliasesAndEditingKeepsTheGenre)
{
    EXPECT_TRUE(finish("save", "  Blues ", " blues rock ,, delta blues "));
    // A row comes back as its columns joined by "|", and the aliases are stored as a JSON array.
    EXPECT_EQ(genres(), QStringList{R"(Blues|["blues rock","delta blues"])"});
    const QString id = w.rows("SELECT id FROM main_genres").value(0);
    EXPECT_TRUE(finish("save", "Blues & Soul", "soul", id));
    // Still a single row: the edit replaced the name and the aliases instead of adding a second
    // genre.
    EXPECT_EQ(genres(), QStringList{R"(Blues & Soul|["soul"])"});
}

TEST_F(GenreDialogTest, WhatWritesNothing)
{
    // The return value alone could hide a write, so the database's change count is compared as
    // well.
    const qint64 before = w.changeCount();
    const struct {
        const char *name;
        QString result;
        QString genreName;
        std::optional<QString> id;
    } cases[] = {
        {"a blank name", "save", "   ", std::nullopt},
        {"cancelled", "", "Rock", std::nullopt},
        {"delete without a genre", "delete", "Rock", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(finish(c.result, c.genreName, "", c.id)) << c.name;
    EXPECT_EQ(w.changeCount(), before);
}

TEST_F(GenreDialogTest, DeleteRemovesTheGenre)
{
    ASSERT_TRUE(finish("save", "Rock", ""));
    const QString id = w.rows("SELECT id FROM main_genres").value(0);
    EXPECT_TRUE(finish("delete", "Rock", "", id));
    EXPECT_TRUE(genres().isEmpty());
}

// The slots differ in what they state: a has medium and room, b neither, c only a medium. The
// subtitle test needs all three.
QList<CompartmentSlot> threeSlots()
{
    return {{"a", "Hall · A", 40, CompartmentMedia::lp}, {"b", "Hall · B", std::nullopt, std::nullopt},
            {"c", "Hall · C", std::nullopt, CompartmentMedia::ep}};
}

// Gives one number per slot in slot order, not in the order of choice; places count from 1, and 0
// means not chosen.
QList<int> places(const CompartmentPickerModel &picker)
{
    QList<int> result;
    for (int row = 0; row < picker.rowCount(); ++row)
        result.append(picker.data(picker.index(row), CompartmentPickerModel::PlaceRole).toInt());
    return result;
}

TEST(CompartmentPicker, RemovedCompartmentsDropOutAndTheRestAreNumberedAgain)
{
    CompartmentPickerModel picker;
    picker.start({"c", "gone", "a"}, threeSlots());
    EXPECT_EQ(picker.chosen(), QStringList({"c", "a"}));
    // "gone" is not among the slots, so c is first and a second; read as rows a, b, c that is 2,
    // 0, 1.
    EXPECT_EQ(places(picker), QList<int>({2, 0, 1}));
}

TEST(CompartmentPicker, TappingAppendsOrRemovesAndTheLaterOnesMoveUp)
{
    CompartmentPickerModel picker;
    picker.start({}, threeSlots());
    for (const char *id : {"c", "a", "b"})
        picker.toggle(id);
    EXPECT_EQ(places(picker), QList<int>({2, 3, 1}));
    picker.toggle("a");
    // Removing a, which was second, moves b from 3 to 2 and leaves c at 1.
    EXPECT_EQ(places(picker), QList<int>({0, 2, 1}));
    EXPECT_EQ(picker.chosen(), QStringList({"c", "b"}));
    // None empties the choice; Apply then hands over the empty list.
    picker.clear();
    EXPECT_TRUE(picker.chosen().isEmpty());
    EXPECT_EQ(places(picker), QList<int>({0, 0, 0}));
}

TEST(CompartmentPicker, SubtitlesNameTheMediumAndTheRoom)
{
    CompartmentPickerModel picker;
    picker.start({}, threeSlots());
    const auto subtitle = [&picker](int row) {
        return picker.data(picker.index(row), CompartmentPickerModel::SubtitleRole).toString();
    };
    EXPECT_EQ(subtitle(0), "for LP · room for 40");
    EXPECT_EQ(subtitle(1), "");
    EXPECT_EQ(subtitle(2), "for EP / Single (7″)");
    // A picker that was never started has no slots.
    EXPECT_FALSE(CompartmentPickerModel().hasSlots());
}

} // namespace
