// What the sorting screen derives from a snapshot: groups, counts, artists and the rule rows.
#include "domain/sorting/sorting_fixtures.h"
#include "features/sorting/sorting_overview.h"

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Checks what the sorting screen shows for a small collection built by hand. A test builds the
// snapshot, makes an engine from its config and copies, and derives the overview from both. The
// groups and counts are fixed at that point, but the rule rows take the snapshot again on each
// call, so a rule set afterwards shows without a new engine or overview.
SortableCopy withFormat(SortableCopy copy, ReleaseFormat format)
{
    copy.format = format;
    copy.mediaType = mediaTypeOf(format);
    return copy;
}

// Rock: Alpha with two LPs (one shelved) and a single; jazz: Bravo with a CD, Charlie with a rock
// and a jazz record; a compilation of various artists; a record of no genre.
SortingSnapshot smallCollection(CompilationMode mode = CompilationMode::inGenre)
{
    SortingSnapshot snapshot;
    snapshot.config = config(mode);
    SortableCopy shelved = copyOf("alpha1", "Alpha", 1970, {"Rock"});
    shelved.compartmentId = "k1";
    shelved.position = 1;
    // "Hard Rock" is not a group of its own: this copy counts as rock, so Alpha is not a mixed
    // artist.
    SortableCopy alpha2 = copyOf("alpha2", "Alpha", 1972, {"Hard Rock"});
    alpha2.compartmentId = "k1";
    alpha2.position = 2;
    snapshot.copies = {
        shelved,
        alpha2,
        withFormat(copyOf("alpha3", "Alpha", 1973, {"Rock"}), ReleaseFormat::inch7),
        withFormat(copyOf("bravo1", "Bravo", 1960, {"Jazz"}), ReleaseFormat::cd),
        copyOf("charlie1", "Charlie", 1980, {"Rock"}),
        copyOf("charlie2", "Charlie", 1981, {"Jazz"}),
        copyOf("va1", "Various Artists", 1990, {"Rock"}),
        copyOf("nobody1", "Nobody", 1999, {"Polka"}),
    };
    snapshot.compartmentSlots = {{"k1", "Hall · A", 10, std::nullopt}, {"k2", "Hall · B", 10, std::nullopt}};
    return snapshot;
}

// Setting a rule again for the same group and medium replaces the earlier one, because insert
// overwrites an existing key.
void setRule(SortingSnapshot &snapshot, const QString &group, SortMedium medium, const QStringList &ids)
{
    snapshot.rules.insert(PlacementRule::ruleKey(group, medium), PlacementRule{group, medium, ids});
}

TEST(SortingOverview, CountsCopiesPerRuleKeyArtistsPerGenreAndUnplacedCopies)
{
    const SortingSnapshot snapshot = smallCollection();
    const SortingEngine engine(snapshot.config, snapshot.copies);
    const SortingOverview overview = SortingOverview::of(snapshot, engine);
    // Groups without copies, here pop and classical, are still listed, because rules can be set
    // for them too.
    EXPECT_EQ(overview.groups, QStringList({"rock", "jazz", "pop", "classical", "@other"}));
    // The whole hash is compared, so a group and medium without copies must have no entry at all,
    // not an entry of 0.
    const QHash<QString, int> counts{
        {"rock|vinyl", 5}, // Alpha's two LPs, Charlie's two records (he stands with rock), the compilation
        {"rock|ep", 1},
        {"jazz|cd", 1},
        {"@other|vinyl", 1},
    };
    EXPECT_EQ(overview.counts, counts);
    // The sum over the group's media: 5 on vinyl and 1 single.
    EXPECT_EQ(overview.copiesOf("rock"), 6);
    // Rock counts Alpha and Charlie, jazz only Bravo. The compilation's "Various Artists" and the
    // genreless Nobody count for no genre.
    EXPECT_EQ(overview.artistsPerGenre, (QHash<QString, int>{{"rock", 2}, {"jazz", 1}}));
    // Charlie is the mixed artist, with one rock and one jazz record; the tie goes to rock, so
    // both records are counted there.
    EXPECT_EQ(overview.mixedArtists, 1);
    // Eight copies less the two in k1.
    EXPECT_EQ(overview.unplaced, 6);
}

TEST(SortingOverview, CompilationsHaveAGroupOnlyWhileTheyStandApart)
{
    const SortingSnapshot separate = smallCollection(CompilationMode::separate);
    const SortingEngine engine(separate.config, separate.copies);
    const SortingOverview overview = SortingOverview::of(separate, engine);
    EXPECT_EQ(overview.groups, QStringList({"rock", "jazz", "pop", "classical", "@compilations", "@other"}));
    EXPECT_EQ(overview.countOf("@compilations", SortMedium::lp), 1);
    // The compilation leaves rock when it stands apart, so the five LPs of the in-genre mode
    // become four.
    EXPECT_EQ(overview.countOf("rock", SortMedium::lp), 4);
}

TEST(SortingOverview, RuleRowsShowTheirCompartmentsAndEpsFollowTheLpRule)
{
    SortingSnapshot snapshot = smallCollection();
    // "gone" has no slot in the snapshot, so the row skips it and joins the names of the other
    // two.
    setRule(snapshot, "rock", SortMedium::lp, {"k1", "gone", "k2"});
    setRule(snapshot, "jazz", SortMedium::cd, {"gone"});
    const SortingEngine engine(snapshot.config, snapshot.copies);
    const SortingOverview overview = SortingOverview::of(snapshot, engine);
    // Only the EP row falls back to the LP rule, and it is muted because its compartments are
    // borrowed. A CD row without a rule says so even where LPs have one, and jazz EPs find no LP
    // rule to follow.
    const struct {
        QString group;
        SortMedium medium;
        QString subtitle;
        bool muted;
    } cases[] = {
        {"rock", SortMedium::lp, "Hall · A → Hall · B", false},
        {"rock", SortMedium::ep, "same as LPs: Hall · A → Hall · B", true},
        {"rock", SortMedium::cd, "No compartment set", true},
        // A rule of deleted compartments only reads as none.
        {"jazz", SortMedium::cd, "No compartment set", true},
        {"jazz", SortMedium::ep, "No compartment set", true},
    };
    for (const auto &c : cases) {
        const RuleRowView row = overview.ruleRow(snapshot, c.group, c.medium);
        EXPECT_EQ(row.subtitle, c.subtitle) << c.group.toStdString() << enumName(c.medium).toStdString();
        EXPECT_EQ(row.muted, c.muted) << c.group.toStdString() << enumName(c.medium).toStdString();
    }
    // Once the EP rule is set, its own compartments show.
    setRule(snapshot, "rock", SortMedium::ep, {"k2"});
    EXPECT_EQ(overview.ruleRow(snapshot, "rock", SortMedium::ep).subtitle, "Hall · B");
}

TEST(SortingOverview, TheAllGenresRowIsTheCommonListOrDiffersPerGenre)
{
    SortingSnapshot snapshot = smallCollection();
    const SortingEngine engine(snapshot.config, snapshot.copies);
    const SortingOverview overview = SortingOverview::of(snapshot, engine);

    RuleRowView lp = overview.allGroupsRow(snapshot, SortMedium::lp);
    // Without any rule the groups all have the same empty list, which counts as the same.
    EXPECT_TRUE(lp.same);
    EXPECT_EQ(lp.subtitle, "No compartment set");
    // The LPs of all groups together: 5 in rock and 1 in "@other".
    EXPECT_EQ(lp.count, 6);

    // Each group needs the rule, "@other" included, since a single group without it would make the
    // lists differ.
    for (const QString &group : overview.groups)
        setRule(snapshot, group, SortMedium::lp, {"k1", "k2"});
    lp = overview.allGroupsRow(snapshot, SortMedium::lp);
    EXPECT_TRUE(lp.same);
    EXPECT_FALSE(lp.muted);
    EXPECT_EQ(lp.compartmentIds, QStringList({"k1", "k2"}));
    EXPECT_EQ(lp.subtitle, "Hall · A → Hall · B");
    // With no EP rule anywhere, the row only points to the LPs and doesn't repeat their
    // compartments.
    EXPECT_EQ(overview.allGroupsRow(snapshot, SortMedium::ep).subtitle, "same as LPs");

    // The same compartments in another order differ.
    setRule(snapshot, "jazz", SortMedium::lp, {"k2", "k1"});
    lp = overview.allGroupsRow(snapshot, SortMedium::lp);
    EXPECT_FALSE(lp.same);
    EXPECT_TRUE(lp.muted);
    // There is no common list to offer when the groups differ, so the ids are empty rather than
    // those of one group.
    EXPECT_TRUE(lp.compartmentIds.isEmpty());
    EXPECT_EQ(lp.subtitle, "differs per genre");
}

} // namespace
