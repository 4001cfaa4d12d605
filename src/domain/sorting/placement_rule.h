#pragma once

#include "domain/enumerations.h"

#include <QString>
#include <QStringList>

namespace quorvale {

// One rule of the user: the copies of a group and medium go into these compartments, filled in
// this order.
struct PlacementRule {
    QString target; // a main genre id, "@compilations" or "@other"
    SortMedium medium = SortMedium::lp;
    QStringList compartmentIds;

    // The target, "|" and the medium's stored code. It keys the rules and the overflow choices, and
    // behind "rule:" it is the id of the rule's stored row.
    static QString ruleKey(const QString &target, SortMedium medium);
    QString key() const { return ruleKey(target, medium); }

    bool operator==(const PlacementRule &) const = default;
};

} // namespace quorvale
