#pragma once

#include "data/repositories/sorting_snapshot.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace quorvale {

// One row of compartments for a group (or, for the all-genres card, every group) and a medium.
struct RuleRowView {
    SortMedium medium = SortMedium::lp;
    int count = 0;
    QStringList compartmentIds; // the rule's own list (the common list for all groups)
    QString subtitle;
    bool muted = false;         // the row's own compartments are empty
    bool same = true;           // all-genres rows: every group has the same list
};

// What the sorting screen derives from one snapshot and its engine.
struct SortingOverview {
    // The main genres in their order, then "@compilations" when compilations stand apart, then "@other".
    QStringList groups;
    QHash<QString, int> counts;          // copies per rule key
    QHash<QString, int> artistsPerGenre; // by the genre in force
    int mixedArtists = 0;
    int unplaced = 0;
    QHash<QString, QString> slotLabels;

    static SortingOverview of(const SortingSnapshot &snapshot, const SortingEngine &engine);

    // The labels of the compartments in list order, joined by " → "; ids without a slot left out.
    QString labelsOf(const QStringList &ids) const;
    int countOf(const QString &group, SortMedium medium) const;
    // The copies of a genre over its three media.
    int copiesOf(const QString &group) const;

    RuleRowView ruleRow(const SortingSnapshot &snapshot, const QString &group, SortMedium medium) const;
    RuleRowView allGroupsRow(const SortingSnapshot &snapshot, SortMedium medium) const;
};

// The compartment list of a group's rule; empty without a rule.
QStringList ruleIdsOf(const SortingSnapshot &snapshot, const QString &group, SortMedium medium);

} // namespace quorvale
