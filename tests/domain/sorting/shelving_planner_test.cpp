/*
 * Checks the planner that assigns copies to shelf compartments. A copy's genre group and medium
 * select a placement rule, whose compartments are filled in order until their places run out; what
 * is left forms an overflow group awaiting a choice. Full mode plans the covered copies afresh,
 * while unplacedOnly leaves standing copies in their compartments and fits new ones in beside
 * them. The helpers turn a plan into short strings, so the expectations show fills, moves and
 * overflow as text.
 */
#include "domain/sorting/shelving_planner.h"
#include "sorting_fixtures.h"

#include <gtest/gtest.h>

using namespace quorvale;
using test::copyOf;

namespace {

// Default selection for Shelf::plan; leaving a medium out makes its copies excluded instead of
// planned.
const SortMediumSet kAllMedia = {SortMedium::lp, SortMedium::ep, SortMedium::cd};

// A capacity of nullopt means unlimited. Without a medium the compartment accepts any format.
CompartmentSlot slotOf(const QString &id, std::optional<int> capacity, std::optional<CompartmentMedia> media = {})
{
    return CompartmentSlot{id, "Shelf · " + id, capacity, media};
}

// A rock record by the artist, standing at compartment/position when given.
SortableCopy rock(const QString &artist, std::optional<QString> compartment = {}, std::optional<int> position = {},
                  ReleaseFormat format = ReleaseFormat::lp)
{
    // The artist also serves as the copy id, so the names in the expected strings are ids and
    // their alphabetical order is the shelf order.
    SortableCopy copy = copyOf(artist, artist, 2000, {"Rock"});
    copy.compartmentId = compartment;
    copy.position = position;
    copy.format = format;
    // Medium and disc count must follow the format, because the space a copy takes is computed
    // from all three.
    copy.mediaType = mediaTypeOf(format);
    copy.discCount = defaultDiscCount(format);
    return copy;
}

QString locationText(const std::optional<QString> &compartment, const std::optional<int> &position)
{
    // "-" stands for no compartment, and the number is left out when there is no position, so an
    // unplaced copy reads "-" and not "-0".
    return compartment.value_or("-") + (position ? QString::number(*position) : QString());
}

// "copy:from>to" per move, e.g. "Beck:A1>B2", "Cash:->A3", "Dion:A4>-".
QStringList movesOf(const ShelvingPlan &plan)
{
    QStringList moves;
    for (const PlannedMove &move : plan.moves)
        moves.append(move.copy.copyId + ':' + locationText(move.fromCompartment, move.fromPosition) + '>'
                     + locationText(move.toCompartment, move.toPosition));
    return moves;
}

// "A:x,y" per fill.
QStringList fillsOf(const ShelvingPlan &plan)
{
    QStringList fills;
    for (const CompartmentFill &fill : plan.fills)
        fills.append(fill.slot.id + ':' + test::idsOf(fill.copies).join(','));
    return fills;
}

// "key:x,y" per overflow group, with "?" when no choice is made yet.
QStringList overflowOf(const ShelvingPlan &plan)
{
    QStringList groups;
    for (const OverflowGroup &group : plan.overflow)
        groups.append(group.rule.key() + (group.choice ? ":" : "?:") + test::idsOf(group.copies).join(','));
    return groups;
}

// A complete planner input. Tests vary the mode, choices and media between calls, while copies,
// rules and compartments stay the same.
struct Shelf {
    QList<SortableCopy> copies;
    QHash<QString, PlacementRule> rules;
    QList<CompartmentSlot> compartments;

    // Choices are keyed by the key of a rule, such as "rock|vinyl"; a key that is missing leaves
    // its overflow group undecided.
    ShelvingPlan plan(ShelvingMode mode, const QHash<QString, OverflowChoice> &choices = {}, bool renumber = true,
                      const SortMediumSet &media = kAllMedia) const
    {
        // The engine is built from the same copies that are planned, so sorting and placing work
        // on one set.
        const SortingEngine engine(test::config(), copies);
        return ShelvingPlanner(engine, rules, compartments).plan(copies, choices, media, mode, renumber);
    }
};

// Indexes the rules by their own key, as the planner expects. Two rules for the same group and
// medium would share a key, and the later one would replace the earlier.
QHash<QString, PlacementRule> rulesOf(const QList<PlacementRule> &rules)
{
    QHash<QString, PlacementRule> byKey;
    for (const PlacementRule &rule : rules)
        byKey.insert(rule.key(), rule);
    return byKey;
}

TEST(ShelvingPlanner, MediumAndRuleKeys)
{
    // Vinyl splits into two sorting media: 7", singles and EPs go under ep, the other listed vinyl
    // formats, 10" and boxes included, under lp.
    const std::pair<ReleaseFormat, SortMedium> media[] = {
        {ReleaseFormat::lp, SortMedium::lp},        {ReleaseFormat::doubleLp, SortMedium::lp},
        {ReleaseFormat::inch10, SortMedium::lp},    {ReleaseFormat::vinylBox, SortMedium::lp},
        {ReleaseFormat::inch7, SortMedium::ep},     {ReleaseFormat::vinylSingle, SortMedium::ep},
        {ReleaseFormat::vinylEp, SortMedium::ep},   {ReleaseFormat::cd, SortMedium::cd},
        {ReleaseFormat::cdSingle, SortMedium::cd},  {ReleaseFormat::cdBox, SortMedium::cd},
    };
    for (const auto &[format, medium] : media)
        EXPECT_EQ(ShelvingPlanner::mediumOf(rock("X", {}, {}, format)), medium) << enumName(format).toStdString();

    // The key joins the group and the stored code of the medium, and the code of lp is "vinyl".
    // The choices and overflow texts below therefore use "rock|vinyl".
    EXPECT_EQ(PlacementRule::ruleKey("rock", SortMedium::lp), "rock|vinyl");
    EXPECT_EQ(PlacementRule::ruleKey("rock", SortMedium::ep), "rock|ep");
    EXPECT_EQ(PlacementRule::ruleKey("@compilations", SortMedium::cd), "@compilations|cd");
}

TEST(ShelvingPlanner, FindsTheRuleOfACopy)
{
    // Compartments for the cases: L1 and L2 take LPs, E takes EPs, M is mixed and N has no medium.
    const QList<CompartmentSlot> compartments = {slotOf("L1", 10, CompartmentMedia::lp), slotOf("L2", 10, CompartmentMedia::lp),
                                          slotOf("E", 10, CompartmentMedia::ep), slotOf("M", 10, CompartmentMedia::mixed),
                                          slotOf("N", 10)};
    // ruleFor returns the rule narrowed to the existing compartments that suit the copy, in the
    // rule's order. If none suits, an EP uses those that are there, and a rule left with no
    // existing compartment counts as no rule. An EP that borrows keeps the LP rule's medium, and
    // so its key.
    const struct {
        const char *name;
        QList<PlacementRule> rules;
        ReleaseFormat format;
        std::optional<PlacementRule> expected;
    } cases[] = {
        {"an LP takes the suiting compartments", {{"rock", SortMedium::lp, {"L1", "E", "L2"}}}, ReleaseFormat::lp,
         PlacementRule{"rock", SortMedium::lp, {"L1", "L2"}}},
        {"an EP without its own rule borrows the LP rule", {{"rock", SortMedium::lp, {"L1", "E"}}},
         ReleaseFormat::inch7, PlacementRule{"rock", SortMedium::lp, {"E"}}},
        {"an EP whose compartments all suit LPs uses them", {{"rock", SortMedium::ep, {"L1", "L2"}}},
         ReleaseFormat::vinylEp, PlacementRule{"rock", SortMedium::ep, {"L1", "L2"}}},
        {"mixed and media-less compartments suit everything", {{"rock", SortMedium::cd, {"L1", "M", "N"}}},
         ReleaseFormat::cd, PlacementRule{"rock", SortMedium::cd, {"M", "N"}}},
        {"a CD never borrows the LP rule", {{"rock", SortMedium::lp, {"M"}}}, ReleaseFormat::cd, std::nullopt},
        {"deleted compartments are skipped", {{"rock", SortMedium::lp, {"gone", "L2"}}}, ReleaseFormat::lp,
         PlacementRule{"rock", SortMedium::lp, {"L2"}}},
        {"a rule of deleted compartments is none", {{"rock", SortMedium::lp, {"gone"}}}, ReleaseFormat::lp,
         std::nullopt},
        {"another group's rule does not apply", {{"jazz", SortMedium::lp, {"L1"}}}, ReleaseFormat::lp, std::nullopt},
    };
    for (const auto &c : cases) {
        const SortableCopy copy = rock("X", {}, {}, c.format);
        // Only the rule lookup is tested, so an engine that knows the single copy is enough.
        const SortingEngine engine(test::config(), {copy});
        EXPECT_EQ(ShelvingPlanner(engine, rulesOf(c.rules), compartments).ruleFor(copy), c.expected) << c.name;
    }
}

// Two LP compartments of 2 places for the rock LPs; a jazz LP without a rule stands in B.
Shelf smallShelf()
{
    SortableCopy jazz = copyOf("Jazzman", "Jazzman", 1960, {"Jazz"});
    jazz.compartmentId = "B";
    jazz.position = 1;
    // The copies are listed out of order, and Eno stands before Dion, so sorted fills can only
    // come from the engine. Z belongs to no rule and appears in no fill.
    return Shelf{
        {rock("Eno", "A", 3), rock("Dion", "A", 4), rock("Cash"), rock("Beck", "A", 2), rock("Adams", "A", 1), jazz},
        rulesOf({{"rock", SortMedium::lp, {"A", "B"}}}),
        {slotOf("A", 2, CompartmentMedia::lp), slotOf("B", 2, CompartmentMedia::lp), slotOf("Z", 5)},
    };
}

TEST(ShelvingPlanner, FullPlanOfASmallShelfWithOverflow)
{
    const Shelf shelf = smallShelf();
    // Sorted order is Adams, Beck, Cash, Dion, Eno. A has 2 places and takes the first two.
    // Jazzman uses one of the 2 in B, which leaves room for Cash alone, so Dion and Eno overflow.
    // Whatever the choice, the group stays listed; needsDecision is true only while a choice is
    // missing. Copies that overflow without being placed lose their old compartment, hence
    // "Dion:A4>-".
    const struct {
        const char *name;
        QHash<QString, OverflowChoice> choices;
        QStringList fills;
        QStringList overflow;
        QStringList moves;
        bool needsDecision;
    } cases[] = {
        // The jazz LP keeps its place in B and takes room there, behind the planned copies.
        {"no choice yet", {}, {"A:Adams,Beck", "B:Cash,Jazzman"}, {"rock|vinyl?:Dion,Eno"},
         {"Cash:->B1", "Dion:A4>-", "Eno:A3>-", "Jazzman:B1>B2"}, true},
        {"leave unplaced", {{"rock|vinyl", OverflowChoice::leaveUnplaced}}, {"A:Adams,Beck", "B:Cash,Jazzman"},
         {"rock|vinyl:Dion,Eno"}, {"Cash:->B1", "Dion:A4>-", "Eno:A3>-", "Jazzman:B1>B2"}, false},
        // Overflow goes to the rule's last compartment in engine order; pinned copies close it.
        {"overfill", {{"rock|vinyl", OverflowChoice::overfill}}, {"A:Adams,Beck", "B:Cash,Dion,Eno,Jazzman"},
         {"rock|vinyl:Dion,Eno"}, {"Cash:->B1", "Dion:A4>B2", "Eno:A3>B3", "Jazzman:B1>B4"}, false},
    };
    for (const auto &c : cases) {
        const ShelvingPlan plan = shelf.plan(ShelvingMode::full, c.choices);
        EXPECT_EQ(fillsOf(plan), c.fills) << c.name;
        EXPECT_EQ(overflowOf(plan), c.overflow) << c.name;
        EXPECT_EQ(movesOf(plan), c.moves) << c.name;
        EXPECT_EQ(plan.needsDecision(), c.needsDecision) << c.name;
        EXPECT_EQ(plan.unchanged, 2) << c.name; // Adams and Beck stand where planned
        EXPECT_EQ(test::idsOf(plan.withoutRule), QStringList{"Jazzman"}) << c.name;
    }
    const ShelvingPlan overfilled = shelf.plan(ShelvingMode::full, {{"rock|vinyl", OverflowChoice::overfill}});
    // Four LPs of one place each stand in a compartment for 2: overfill deliberately ignores the
    // capacity.
    EXPECT_DOUBLE_EQ(overfilled.fills.at(1).places(), 4.0);
    // Cash, Dion and Eno change their compartment. Jazzman merely shifts from B1 to B4, which is a
    // move but not a relocation.
    EXPECT_EQ(overfilled.relocated(), 3);
}

TEST(ShelvingPlanner, FullPlanWithoutRenumberingMovesOnlyRelocatedCopies)
{
    const ShelvingPlan plan = smallShelf().plan(ShelvingMode::full, {}, false);
    // Compared with the renumbered plan, the shift of Jazzman from B1 to B2 drops out, since it
    // stays in its compartment.
    EXPECT_EQ(movesOf(plan), QStringList({"Cash:->B1", "Dion:A4>-", "Eno:A3>-"}));
}

TEST(ShelvingPlanner, CapacityCountsPlacesWithTolerance)
{
    // Nine LPs leave one place, too few for the double LP that follows. A fourth CD would bring
    // the total to 4 * 2.6 = 10.4 and exceeds 10 as well.
    const struct {
        const char *name;
        QList<ReleaseFormat> formats;
        QStringList overflow;
    } cases[] = {
        {"ten LPs fill ten places", QList<ReleaseFormat>(10, ReleaseFormat::lp), {}},
        {"the eleventh overflows", QList<ReleaseFormat>(11, ReleaseFormat::lp), {"rock|vinyl?:k10"}},
        {"a double LP takes two", QList<ReleaseFormat>(9, ReleaseFormat::lp) << ReleaseFormat::doubleLp,
         {"rock|vinyl?:k09"}},
        // CDs against the LP reference take 2.6 places each: three fit into 10 places (7.8).
        {"CDs in a mixed compartment", QList<ReleaseFormat>(4, ReleaseFormat::cd), {"rock|cd?:k03"}},
    };
    for (const auto &c : cases) {
        // CDs need their own rule for T because they do not borrow the LP rule; its key explains
        // the "rock|cd" group.
        Shelf shelf{{}, rulesOf({{"rock", SortMedium::lp, {"T"}}, {"rock", SortMedium::cd, {"T"}}}),
                    {slotOf("T", 10, CompartmentMedia::mixed)}};
        // Zero-padded ids keep the text order equal to the numeric one. Unpadded, k10 would sort
        // before k2 and a different copy would overflow.
        for (qsizetype i = 0; i < c.formats.size(); ++i)
            shelf.copies.append(rock(QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0')), {}, {}, c.formats[i]));
        EXPECT_EQ(overflowOf(shelf.plan(ShelvingMode::full)), c.overflow) << c.name;
    }
}

TEST(ShelvingPlanner, UnlimitedCompartmentTakesTheRest)
{
    const Shelf shelf{{rock("Adams"), rock("Beck"), rock("Cash")},
                      rulesOf({{"rock", SortMedium::lp, {"A", "U", "B"}}}),
                      {slotOf("A", 1), slotOf("U", std::nullopt), slotOf("B", 5)}};
    // Adams fills A, and U never runs out, so nothing reaches B. B is still reported, as an empty
    // fill, because the rule names it.
    EXPECT_EQ(fillsOf(shelf.plan(ShelvingMode::full)), QStringList({"A:Adams", "U:Beck,Cash", "B:"}));
}

TEST(ShelvingPlanner, CopiesOfUnselectedMediaKeepTheirCompartment)
{
    SortableCopy cd = rock("Byrne", "A", 1, ReleaseFormat::cd);
    // Byrne has a CD rule that leads to A, so it is the media selection alone that takes it out of
    // the planning below.
    const Shelf shelf{{cd, rock("Adams", "A", 2), rock("Cash")},
                      rulesOf({{"rock", SortMedium::lp, {"A"}}, {"rock", SortMedium::cd, {"A"}}}),
                      {slotOf("A", 10)}};
    for (const ShelvingMode mode : {ShelvingMode::full, ShelvingMode::unplacedOnly}) {
        const ShelvingPlan plan = shelf.plan(mode, {}, true, {SortMedium::lp});
        EXPECT_EQ(test::idsOf(plan.excluded), QStringList{"Byrne"});
        // An excluded copy may be renumbered within A when others are placed around it, but it
        // must not leave A.
        for (const PlannedMove &move : plan.moves)
            EXPECT_TRUE(move.copy.copyId != "Byrne" || move.toCompartment == "A");
        EXPECT_TRUE(fillsOf(plan).first().contains("Byrne"));
    }
}

TEST(ShelvingPlanner, CdWithoutCdRuleHasNoRule)
{
    // A has room and would accept a CD, but only the LP rule names it.
    const Shelf shelf{{rock("Byrne", {}, {}, ReleaseFormat::cd)}, rulesOf({{"rock", SortMedium::lp, {"A"}}}),
                      {slotOf("A", 10)}};
    const ShelvingPlan plan = shelf.plan(ShelvingMode::full);
    EXPECT_EQ(test::idsOf(plan.withoutRule), QStringList{"Byrne"});
    EXPECT_TRUE(plan.moves.isEmpty());
    // A gets no fill either, since no copy uses the rule that names it.
    EXPECT_TRUE(plan.fills.isEmpty());
}

TEST(ShelvingPlanner, LpAndEpOfOneRuleShareAnOverflowGroup)
{
    const Shelf shelf{{rock("Adams"), rock("Beck", {}, {}, ReleaseFormat::inch7), rock("Cash")},
                      rulesOf({{"rock", SortMedium::lp, {"A"}}}),
                      {slotOf("A", 1)}};
    // Adams takes the single place. Beck, a 7", borrows the LP rule together with its key, so it
    // lands in the same group as Cash and one choice settles both.
    EXPECT_EQ(overflowOf(shelf.plan(ShelvingMode::full)), QStringList{"rock|vinyl?:Beck,Cash"});
}

TEST(ShelvingPlanner, UnplacedOnlyInsertsNextToTheCopiesSortingBefore)
{
    const QList<CompartmentSlot> compartments = {slotOf("A", 3), slotOf("B", 3), slotOf("C", 3)};
    const auto rules = rulesOf({{"rock", SortMedium::lp, {"A", "B", "C"}}});
    // Copies already in place: A has one free place of 3, B has two, and C is empty.
    const QList<SortableCopy> standing = {rock("Adams", "A", 1), rock("Beck", "A", 2), rock("Morrison", "B", 1)};
    // A new copy is anchored at the compartment of the last placed copy that sorts before it. Nash
    // follows Morrison and joins B; Cash follows Beck and joins A, although its successor Morrison
    // is in B. Within the compartment it is sorted in, which shifts the copies behind it when
    // renumbering is on.
    const struct {
        const char *name;
        QList<SortableCopy> added;
        bool renumber;
        QStringList fills;
        QStringList moves;
    } cases[] = {
        {"behind the last copy sorting before", {rock("Nash")}, true, {"A:Adams,Beck", "B:Morrison,Nash", "C:"},
         {"Nash:->B2"}},
        {"in front of the first copy sorting after", {rock("Cash")}, true, {"A:Adams,Beck,Cash", "B:Morrison", "C:"},
         {"Cash:->A3"}},
        {"no earlier copy: the first compartment", {rock("Aaron")}, true, {"A:Aaron,Adams,Beck", "B:Morrison", "C:"},
         {"Aaron:->A1", "Adams:A1>A2", "Beck:A2>A3"}},
        {"without renumbering only the new copy moves", {rock("Aaron")}, false,
         {"A:Aaron,Adams,Beck", "B:Morrison", "C:"}, {"Aaron:->A1"}},
        // Aaron fills A, so Cash (anchor A) goes on to B, in front of Morrison.
        {"a full anchor passes on to the next", {rock("Aaron"), rock("Cash")}, true,
         {"A:Aaron,Adams,Beck", "B:Cash,Morrison", "C:"},
         {"Aaron:->A1", "Adams:A1>A2", "Beck:A2>A3", "Cash:->B1", "Morrison:B1>B2"}},
    };
    for (const auto &c : cases) {
        const Shelf shelf{standing + c.added, rules, compartments};
        const ShelvingPlan plan = shelf.plan(ShelvingMode::unplacedOnly, {}, c.renumber);
        EXPECT_EQ(fillsOf(plan), c.fills) << c.name;
        EXPECT_EQ(movesOf(plan), c.moves) << c.name;
    }
}

TEST(ShelvingPlanner, UnplacedOnlyTriesEarlierCompartmentsNearestFirst)
{
    // Nash and Zappa both sort after Morrison and are anchored at C, which is full and has no
    // compartment after it. The search then runs backwards: Nash takes B, the nearest, and Zappa
    // is left with A.
    const Shelf shelf{{rock("Morrison", "C", 1), rock("Nash"), rock("Zappa")},
                      rulesOf({{"rock", SortMedium::lp, {"A", "B", "C"}}}),
                      {slotOf("A", 1), slotOf("B", 1), slotOf("C", 1)}};
    const ShelvingPlan plan = shelf.plan(ShelvingMode::unplacedOnly);
    EXPECT_EQ(fillsOf(plan), QStringList({"A:Zappa", "B:Nash", "C:Morrison"}));
    EXPECT_TRUE(plan.overflow.isEmpty());
}

TEST(ShelvingPlanner, UnplacedOnlyOverflow)
{
    const Shelf shelf{{rock("Adams", "A", 1), rock("Morrison", "A", 2), rock("Cash"), rock("Beck", "B", 1)},
                      rulesOf({{"rock", SortMedium::lp, {"A"}}}),
                      {slotOf("A", 2), slotOf("B", 5)}};
    // Overfilled copies are sorted into the anchor compartment; undecided ones stay unplaced.
    const ShelvingPlan overfilled = shelf.plan(ShelvingMode::unplacedOnly, {{"rock|vinyl", OverflowChoice::overfill}});
    // Cash is sorted in between its neighbours and not appended, so Morrison moves up by one
    // position. A then holds 3 copies in 2 places.
    EXPECT_EQ(fillsOf(overfilled), QStringList{"A:Adams,Cash,Morrison"});
    EXPECT_EQ(movesOf(overfilled), QStringList({"Cash:->A2", "Morrison:A2>A3"}));
    const ShelvingPlan undecided = shelf.plan(ShelvingMode::unplacedOnly);
    EXPECT_EQ(fillsOf(undecided), QStringList{"A:Adams,Morrison"});
    EXPECT_EQ(overflowOf(undecided), QStringList{"rock|vinyl?:Cash"});
    EXPECT_TRUE(undecided.moves.isEmpty());
    // The 4 are Adams, Morrison, Beck and also Cash, which was unplaced before and remains so.
    EXPECT_EQ(undecided.unchanged, 4); // Beck stands outside the rule's compartments and stays
}

// The compartment an overflow group names is where its copies would really be put: the rule's
// last compartment when everything is placed afresh, else the anchor of the first copy that
// overflowed, which may be an earlier one.
TEST(ShelvingPlanner, OverflowNamesTheCompartmentItsCopiesWouldGoTo)
{
    // In full mode Adams and Baez fill A, Cash takes the place in B, and Zappa overflows. In
    // unplacedOnly mode Zappa keeps B, so Cash finds its anchor A full and B full as well, and
    // overflows itself.
    const Shelf shelf{{rock("Adams", "A", 1), rock("Baez", "A", 2), rock("Cash"), rock("Zappa", "B", 1)},
                      rulesOf({{"rock", SortMedium::lp, {"A", "B"}}}),
                      {slotOf("A", 2), slotOf("B", 1)}};
    const ShelvingPlan full = shelf.plan(ShelvingMode::full);
    // The size is asserted because at(0) must not run on an empty list.
    ASSERT_EQ(full.overflow.size(), 1);
    EXPECT_EQ(full.overflow.at(0).overflowCompartment, "B");
    const ShelvingPlan unplaced = shelf.plan(ShelvingMode::unplacedOnly);
    ASSERT_EQ(unplaced.overflow.size(), 1);
    EXPECT_EQ(unplaced.overflow.at(0).overflowCompartment, "A");
}

} // namespace
