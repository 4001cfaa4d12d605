/*
 * Condenses one snapshot and its engine into counts and labels, then shapes these into rows. `of`
 * walks the copies, artists and slots once; the row builders combine the stored counts and slot
 * labels with rules looked up in the snapshot they are given. That has to be the snapshot the
 * overview was made from, or counts and compartments would disagree.
 */
#include "features/sorting/sorting_overview.h"

#include "domain/sorting/shelving_planner.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"

namespace quorvale {

namespace {
constexpr SortMedium kMedia[] = {SortMedium::lp, SortMedium::ep, SortMedium::cd};
}

QStringList ruleIdsOf(const SortingSnapshot &snapshot, const QString &group, SortMedium medium)
{
    const auto rule = snapshot.rules.constFind(PlacementRule::ruleKey(group, medium));
    return rule == snapshot.rules.cend() ? QStringList() : rule->compartmentIds;
}

SortingOverview SortingOverview::of(const SortingSnapshot &snapshot, const SortingEngine &engine)
{
    SortingOverview overview;
    for (const MainGenre &genre : engine.classifier().genres())
        overview.groups.append(genre.id);
    if (snapshot.config.compilationMode == CompilationMode::separate)
        overview.groups.append(SortGroups::compilations);
    overview.groups.append(SortGroups::other);

    // Rule keys repeat for every copy of a group and medium: count per (group, medium) first.
    QHash<QString, std::array<int, 3>> perGroup;
    for (const SortableCopy &copy : snapshot.copies) {
        // The group comes from the engine and the medium from the planner, whose enum index picks
        // one of the three cells. A group met for the first time gets a zeroed array from
        // operator[], so counting starts at 0.
        ++perGroup[engine.placementOf(copy).group][std::size_t(enumIndex(ShelvingPlanner::mediumOf(copy)))];
        if (!copy.compartmentId)
            ++overview.unplaced;
    }
    for (auto it = perGroup.cbegin(); it != perGroup.cend(); ++it) {
        for (SortMedium medium : kMedia) {
            // A zero count gets no key; countOf still answers 0 for it, the default of
            // QHash::value.
            if (const int n = it.value()[std::size_t(enumIndex(medium))])
                overview.counts.insert(PlacementRule::ruleKey(it.key(), medium), n);
        }
    }
    for (const auto &[key, artist] : engine.artists()) {
        if (const auto genre = artist.effectiveGenre())
            ++overview.artistsPerGenre[*genre];
        if (artist.mixed())
            ++overview.mixedArtists;
    }
    for (const CompartmentSlot &slot : snapshot.compartmentSlots)
        overview.slotLabels.insert(slot.id, slot.label);
    return overview;
}

QString SortingOverview::labelsOf(const QStringList &ids) const
{
    QStringList labels;
    for (const QString &id : ids) {
        const auto found = slotLabels.constFind(id);
        if (found != slotLabels.cend())
            labels.append(*found);
    }
    return labels.join(QStringLiteral(" → "));
}

int SortingOverview::countOf(const QString &group, SortMedium medium) const
{
    return counts.value(PlacementRule::ruleKey(group, medium));
}

int SortingOverview::copiesOf(const QString &group) const
{
    int sum = 0;
    for (SortMedium medium : kMedia)
        sum += countOf(group, medium);
    return sum;
}

RuleRowView SortingOverview::ruleRow(const SortingSnapshot &snapshot, const QString &group, SortMedium medium) const
{
    const AppLocalizations &l10n = currentL10n();
    RuleRowView row;
    row.medium = medium;
    row.count = countOf(group, medium);
    row.compartmentIds = ruleIdsOf(snapshot, group, medium);
    row.subtitle = labelsOf(row.compartmentIds);
    // Muting goes by the labels, not the ids: when none of the rule's ids has a slot the row is
    // muted, although compartmentIds still carries them.
    row.muted = row.subtitle.isEmpty();
    if (row.muted) {
        // EPs without a rule of their own follow the LP rule.
        const QString lpLabels = medium == SortMedium::ep ? labelsOf(ruleIdsOf(snapshot, group, SortMedium::lp)) : QString();
        // The row stays muted even when LP labels fill the subtitle, because the list shown
        // belongs to another medium.
        row.subtitle = lpLabels.isEmpty() ? l10n.sortingRuleNone() : l10n.sortingRuleLikeLpsWith(lpLabels);
    }
    return row;
}

RuleRowView SortingOverview::allGroupsRow(const SortingSnapshot &snapshot, SortMedium medium) const
{
    const AppLocalizations &l10n = currentL10n();
    RuleRowView row;
    row.medium = medium;
    bool anyLpRule = false;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QStringList ids = ruleIdsOf(snapshot, groups.at(i), medium);
        // The first group's list is the yardstick for the rest. With [a, b], [a, b] and [b, a] the
        // third clears `same`, since lists compare element by element and order counts.
        if (i == 0)
            row.compartmentIds = ids;
        else if (ids != row.compartmentIds)
            row.same = false;
        row.count += countOf(groups.at(i), medium);
        anyLpRule = anyLpRule || !ruleIdsOf(snapshot, groups.at(i), SortMedium::lp).isEmpty();
    }
    // Without a common list the first group's ids must not remain, or a picker for all groups
    // would start from them. The row then also counts as muted.
    if (!row.same)
        row.compartmentIds.clear();
    row.muted = row.compartmentIds.isEmpty();
    if (!row.same)
        row.subtitle = l10n.sortingRulePerGenre();
    else if (!row.compartmentIds.isEmpty())
        row.subtitle = labelsOf(row.compartmentIds);
    else if (medium == SortMedium::ep && anyLpRule)
        row.subtitle = l10n.sortingRuleLikeLps();
    else
        row.subtitle = l10n.sortingRuleNone();
    return row;
}

} // namespace quorvale
