/*
 * Distributes copies over compartments of limited capacity and reports moves, fills and overflow.
 * ShelvingPlanner holds rules and slots and answers lookups; each plan() call creates a
 * PlanBuilder, which sorts the copies, resolves their rules in its constructor and then places,
 * locates and assembles. Within the builder a copy is its rank in engine order and a compartment
 * its index in _targets, and the steps hand on their results through these shared lists. Their
 * order is fixed: positions can be read only once all contents are final, and moves only once
 * positions are known.
 */
#include "domain/sorting/shelving_planner.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace quorvale {

namespace {

// Places are summed as doubles, so a compartment filled exactly to capacity may come out slightly
// above it; this slack still admits the last copy.
constexpr double kRoomTolerance = 1e-9;
// Copies without a position stand behind every numbered one.
constexpr int kMissingPosition = 1 << 30;
constexpr int kNone = -1;

// One compartment that some applied rule names, while a plan is built. Copies are held by their
// index in engine order, so "sorts before" is a comparison of indexes.
struct Target {
    const CompartmentSlot *slot = nullptr;
    QList<int> content;
    // Room taken by the copies that noteContent counted. In a full plan the pinned copies join
    // content at the end without being added here.
    double places = 0.0;
    // Used by a full plan only: copies it does not place but that already stand in this
    // compartment and keep their room.
    QList<int> pinned;
    double pinnedPlaces = 0.0;
    QHash<int, int> firstByRule; // rule key id → lowest index of a copy with that rule in content
};

// A rule as ruleFor resolved it, shared by every copy of one group, medium and format.
struct ResolvedRule {
    PlacementRule rule;
    // Entries with the same key can differ in targets, because ruleFor narrows the compartments to
    // those that suit the copy. An EP that borrows the LP rule carries the LP key.
    QString key;
    int keyId = kNone;   // equal keys, equal ids
    QList<int> targets; // the rule's compartments as target indexes, in rule order
};

struct Overflow {
    PlacementRule rule;
    QList<int> copies;
    std::optional<OverflowChoice> choice;
    int target = kNone; // where the first copy that overflowed would go
};

// Not planned means the copy stays where it is; planned without a target means it ends up without
// a compartment.
struct NewLocation {
    bool planned = false;
    int target = kNone; // none: no compartment
    int position = 0;
};

// One run of ShelvingPlanner::plan.
class PlanBuilder {
public:
    // Keeps references to its arguments, so it must not outlive them. The order has to exist
    // before classify runs, which addresses copies by rank.
    PlanBuilder(const ShelvingPlanner &planner, const QList<SortableCopy> &copies,
                const QHash<QString, OverflowChoice> &choices, const SortMediumSet &media)
        : _planner(planner)
        , _choices(choices)
        , _copies(copies)
        , _order(planner.engine().sortedOrder(copies))
    {
        classify(media);
    }

    ShelvingPlan build(ShelvingMode mode, bool renumber)
    {
        if (mode == ShelvingMode::full)
            planFull();
        else
            planUnplacedOnly();
        // Runs after all insertions and re-sorting, since a position is just the place in the
        // final content.
        locate();
        return assemble(renumber);
    }

private:
    const SortableCopy &copy(int index) const { return _copies.at(_order[std::size_t(index)]); }
    int count() const { return int(_order.size()); }

    void classify(const SortMediumSet &media)
    {
        // A full plan may weigh one copy against many compartments before one has room.
        _sizes.reserve(std::size_t(count()));
        for (int i = 0; i < count(); ++i)
            _sizes.push_back(copy(i).size());
        // Excluded copies keep this value, so the later steps treat them like copies without a
        // rule.
        _ruleOf.fill(kNone, count());
        // A copy's rule depends only on its group, media type and format.
        QHash<std::pair<QString, int>, int> resolved;
        for (int i = 0; i < count(); ++i) {
            const SortableCopy &c = copy(i);
            if (!media.contains(ShelvingPlanner::mediumOf(c))) {
                _excluded.append(i);
                continue;
            }
            // Media type and format are packed into one number that is unique per pair: with 10
            // formats, media index 1 and format index 3 would give 13.
            const std::pair<QString, int> shape{_planner.engine().placementOf(c).group,
                                                enumIndex(c.mediaType) * int(enumCount<ReleaseFormat>()) + enumIndex(c.format)};
            auto found = resolved.constFind(shape);
            // A missing rule is remembered as kNone too, so it is not looked up again for the next
            // copy of the same shape.
            if (found == resolved.cend())
                found = resolved.insert(shape, resolve(_planner.ruleFor(c)));
            _ruleOf[i] = *found;
            if (*found == kNone)
                _withoutRule.append(i);
        }
        _overflowTarget.fill(kNone, count());
    }

    int resolve(const std::optional<PlacementRule> &rule)
    {
        if (!rule)
            return kNone;
        ResolvedRule entry{*rule, rule->key(), kNone, {}};
        auto keyId = _ruleKeyIds.constFind(entry.key);
        if (keyId == _ruleKeyIds.cend())
            keyId = _ruleKeyIds.insert(entry.key, int(_ruleKeyIds.size()));
        entry.keyId = *keyId;
        // A compartment gets one target however many rules name it, so those rules draw on the
        // same room.
        for (const QString &id : rule->compartmentIds) {
            auto target = _targetIndex.constFind(id);
            if (target == _targetIndex.cend()) {
                target = _targetIndex.insert(id, int(_targets.size()));
                // ruleFor passes on only ids that have a slot, so the pointer is not null. It
                // points into the planner's own list.
                _targets.append(Target{_planner.slot(id), {}, 0.0, {}, 0.0, {}});
            }
            entry.targets.append(*target);
        }
        _resolved.append(entry);
        return int(_resolved.size() - 1);
    }

    // The pointer stays valid during planning because _resolved grows only while the constructor
    // classifies.
    const ResolvedRule *ruleOf(int index) const { return _ruleOf[index] == kNone ? nullptr : &_resolved[_ruleOf[index]]; }
    int keyIdOf(int index) const { return _ruleOf[index] == kNone ? kNone : _resolved[_ruleOf[index]].keyId; }

    int targetOf(const std::optional<QString> &compartmentId) const
    {
        // Also none for a copy standing in a compartment that no applied rule names; such
        // compartments are not part of the plan.
        return compartmentId ? _targetIndex.value(*compartmentId, kNone) : kNone;
    }

    double placesIn(const Target &target, int index) const { return target.slot->placesOf(_sizes[std::size_t(index)]); }

    bool hasRoom(const Target &target, int index, double extraPlaces) const
    {
        if (!target.slot->capacity)
            return true;
        // With capacity 10, 6 places filled and 3 pinned, a copy of 1 place still fits and a copy
        // of 2 does not.
        return target.places + extraPlaces + placesIn(target, index) <= *target.slot->capacity + kRoomTolerance;
    }

    void noteContent(Target &target, int index)
    {
        target.places += placesIn(target, index);
        // A copy without a rule takes up room but cannot serve as an anchor for others.
        const int keyId = keyIdOf(index);
        if (keyId == kNone)
            return;
        auto first = target.firstByRule.find(keyId);
        if (first == target.firstByRule.end())
            target.firstByRule.insert(keyId, index);
        else
            *first = std::min(*first, index);
    }

    void append(Target &target, int index)
    {
        target.content.append(index);
        noteContent(target, index);
    }

    // Before the first copy that sorts after it, or at the end.
    static void insertSorted(QList<int> &content, int index)
    {
        // Content that is not in engine order keeps its sequence: inserting 3 into 2, 9, 4 gives
        // 2, 3, 9, 4.
        const auto after = std::find_if(content.begin(), content.end(), [index](int other) { return other > index; });
        content.insert(after, index);
    }

    QList<int> byCurrentPosition(QList<int> indexes) const
    {
        const auto positionOf = [this](int index) { return copy(index).position.value_or(kMissingPosition); };
        std::sort(indexes.begin(), indexes.end(), [&](int a, int b) {
            const int pa = positionOf(a);
            const int pb = positionOf(b);
            // Equal or missing positions fall back to engine order, which makes the result
            // unambiguous.
            return pa != pb ? pa < pb : a < b;
        });
        return indexes;
    }

    void planFull()
    {
        // Copies that the plan does not place keep standing in the target compartments.
        for (const QList<int> *unplanned : {&_withoutRule, &_excluded}) {
            // Has to come before the first placement, or hasRoom would give away the room these
            // copies occupy.
            for (int index : *unplanned) {
                const int t = targetOf(copy(index).compartmentId);
                if (t == kNone)
                    continue;
                _targets[t].pinned.append(index);
                _targets[t].pinnedPlaces += placesIn(_targets[t], index);
            }
        }
        for (int i = 0; i < count(); ++i) {
            const ResolvedRule *rule = ruleOf(i);
            if (!rule)
                continue;
            bool placed = false;
            // Each copy tries the rule's compartments from the first. If A has 1 place left, a
            // copy of 2 places goes to B, while a later copy of 1 place still goes to A.
            for (const int t : rule->targets) {
                Target &target = _targets[t];
                if (hasRoom(target, i, target.pinnedPlaces)) {
                    append(target, i);
                    placed = true;
                    break;
                }
            }
            // The list is not empty here, as ruleFor returns no rule when none of its compartments
            // exists.
            if (!placed)
                overflowed(i, *rule, rule->targets.constLast());
        }
        // Pinned copies follow the newly placed ones, in their present sequence. Their room was
        // already reserved through pinnedPlaces.
        for (Target &target : _targets) {
            for (int index : byCurrentPosition(target.pinned))
                target.content.append(index);
        }
    }

    void planUnplacedOnly()
    {
        QList<QList<int>> standing(_targets.size());
        // Takes in excluded copies and those without a rule as well, since they stand on the shelf
        // and use room. Nothing is taken out, even where capacity is already exceeded.
        for (int i = 0; i < count(); ++i) {
            const int t = targetOf(copy(i).compartmentId);
            if (t != kNone)
                standing[t].append(i);
        }
        for (int t = 0; t < _targets.size(); ++t) {
            // All standing copies must be counted before the first insertion, which relies on
            // places and firstByRule.
            for (int index : byCurrentPosition(standing.at(t)))
                append(_targets[t], index);
        }
        for (int i = 0; i < count(); ++i) {
            // A copy in a compartment that no rule names has a location and is therefore left
            // alone.
            if (ruleOf(i) && !copy(i).compartmentId)
                insertUnplaced(i, *ruleOf(i));
        }
        // overflowed() appended these copies at the end; here they move to their sorted place. The
        // compartment stays the same, so places and firstByRule need no update.
        for (const Overflow &overflow : std::as_const(_overflows)) {
            if (overflow.choice != OverflowChoice::overfill)
                continue;
            for (int index : overflow.copies) {
                QList<int> &content = _targets[_overflowTarget[index]].content;
                content.removeOne(index);
                insertSorted(content, index);
            }
        }
    }

    void insertUnplaced(int index, const ResolvedRule &rule)
    {
        const QList<int> &order = rule.targets;
        // The anchor is the last compartment that already holds a copy of the same rule key sorting
        // before this one.
        qsizetype anchor = 0;
        // Suppose the rule lists A, B and C, whose lowest indexes under this key are 2, 5 and 9.
        // For copy 7, C fails and B becomes the anchor, giving the search order B, C, A. Without a
        // match the anchor stays at the first compartment.
        for (qsizetype k = order.size() - 1; k >= 0; --k) {
            const QHash<int, int> &firstByRule = _targets.at(order.at(k)).firstByRule;
            const auto first = firstByRule.constFind(rule.keyId);
            if (first != firstByRule.cend() && *first < index) {
                anchor = k;
                break;
            }
        }
        // The anchor and the compartments after it, then the earlier ones from the nearest.
        QList<int> search = order.mid(anchor);
        for (qsizetype k = anchor - 1; k >= 0; --k)
            search.append(order.at(k));
        for (int t : search) {
            Target &target = _targets[t];
            // No extra places, because the standing copies are already part of target.places in
            // this mode.
            if (hasRoom(target, index, 0.0)) {
                insertSorted(target.content, index);
                noteContent(target, index);
                return;
            }
        }
        overflowed(index, rule, order.at(anchor));
    }

    void overflowed(int index, const ResolvedRule &rule, int target)
    {
        // Copies are grouped by key rather than by resolved rule, so one choice of the user covers
        // all copies under the key.
        auto found = _overflowIndex.constFind(rule.keyId);
        if (found == _overflowIndex.cend()) {
            const auto choice = _choices.constFind(rule.key);
            found = _overflowIndex.insert(rule.keyId, int(_overflows.size()));
            _overflows.append(
                Overflow{rule.rule, {}, choice == _choices.cend() ? std::nullopt : std::optional(*choice), target});
        }
        Overflow &overflow = _overflows[*found];
        // The rule is replaced with each copy, while target keeps the value from the first one.
        overflow.rule = rule.rule;
        overflow.copies.append(index);
        // An undecided group is handled like leaveUnplaced, so a complete plan exists before the
        // user has chosen.
        if (overflow.choice == OverflowChoice::overfill) {
            _overflowTarget[index] = target;
            append(_targets[target], index);
        } else {
            _unplaced.append(index);
        }
    }

    void locate()
    {
        // New entries start as not planned, which is what copies outside all target compartments
        // remain.
        _locations.resize(count());
        for (int t = 0; t < _targets.size(); ++t) {
            const QList<int> &content = _targets.at(t).content;
            for (int k = 0; k < content.size(); ++k)
                _locations[content.at(k)] = NewLocation{true, t, k + 1};
        }
        for (int index : std::as_const(_unplaced))
            _locations[index] = NewLocation{true, kNone, 0};
    }

    QList<SortableCopy> copiesOf(const QList<int> &indexes) const
    {
        QList<SortableCopy> result;
        result.reserve(indexes.size());
        for (int index : indexes)
            result.append(copy(index));
        return result;
    }

    ShelvingPlan assemble(bool renumber) const
    {
        ShelvingPlan plan;
        for (int i = 0; i < count(); ++i) {
            const NewLocation &to = _locations.at(i);
            // Pinned and standing copies have planned locations too. Their compartment is
            // unchanged, so they can move only by renumbering.
            const bool moves = to.planned && movesTo(copy(i), to, renumber);
            if (moves) {
                const bool placed = to.target != kNone;
                plan.moves.append(PlannedMove{copy(i), copy(i).compartmentId, copy(i).position,
                                              placed ? std::optional(_targets.at(to.target).slot->id) : std::nullopt,
                                              placed ? std::optional(to.position) : std::nullopt});
            } else if (ruleOf(i)) {
                // Also counts copies with a rule that had no compartment and still get none.
                ++plan.unchanged;
            }
        }
        QList<int> inSlotOrder(_targets.size());
        std::iota(inSlotOrder.begin(), inSlotOrder.end(), 0);
        // Only indexes are sorted, because _locations and _overflows refer to targets by their
        // index in _targets.
        std::sort(inSlotOrder.begin(), inSlotOrder.end(), [this](int a, int b) {
            return _planner.slotIndex(_targets.at(a).slot->id) < _planner.slotIndex(_targets.at(b).slot->id);
        });
        for (int t : inSlotOrder)
            plan.fills.append(CompartmentFill{*_targets.at(t).slot, copiesOf(_targets.at(t).content)});
        for (const Overflow &overflow : _overflows)
            plan.overflow.append(OverflowGroup{overflow.rule, copiesOf(overflow.copies), overflow.choice,
                                               _targets.at(overflow.target).slot->id});
        plan.withoutRule = copiesOf(_withoutRule);
        plan.excluded = copiesOf(_excluded);
        return plan;
    }

    bool movesTo(const SortableCopy &current, const NewLocation &to, bool renumber) const
    {
        // A copy that had no compartment and gets none has not moved.
        if (to.target == kNone)
            return current.compartmentId.has_value();
        if (current.compartmentId != _targets.at(to.target).slot->id)
            return true;
        // A missing position differs from every number, so renumbering reports such a copy as a
        // move.
        return renumber && current.position != to.position;
    }

    const ShelvingPlanner &_planner;
    const QHash<QString, OverflowChoice> &_choices;
    const QList<SortableCopy> &_copies;
    const std::vector<qsizetype> _order; // engine order: a copy's index here is its rank
    std::vector<ItemSize> _sizes;        // per copy in engine order
    QList<ResolvedRule> _resolved;
    QList<int> _ruleOf; // index into _resolved per copy, or none
    QHash<QString, int> _ruleKeyIds;
    QList<int> _excluded;
    QList<int> _withoutRule;
    QList<Target> _targets; // first-met order of the rules' compartments
    QHash<QString, int> _targetIndex;
    QList<Overflow> _overflows;
    QHash<int, int> _overflowIndex; // by rule key id
    // Set for overfilled copies only, and per copy, since anchors can differ within one overflow
    // group.
    QList<int> _overflowTarget;
    QList<int> _unplaced;
    QList<NewLocation> _locations;
};

} // namespace

ShelvingPlanner::ShelvingPlanner(const SortingEngine &engine, QHash<QString, PlacementRule> rulesByKey,
                                 QList<CompartmentSlot> compartments)
    : _engine(engine)
    , _rules(std::move(rulesByKey))
    , _slots(std::move(compartments))
{
    for (int i = 0; i < _slots.size(); ++i) {
        // If an id occurs twice, the first slot is the one that lookups find.
        if (!_slotIndex.contains(_slots.at(i).id))
            _slotIndex.insert(_slots.at(i).id, i);
    }
}

SortMedium ShelvingPlanner::mediumOf(const SortableCopy &copy)
{
    // Media type is tested first, so a CD counts as CD whatever its format.
    if (copy.mediaType == MediaType::cd)
        return SortMedium::cd;
    return isEpGroup(copy.format) ? SortMedium::ep : SortMedium::lp;
}

const CompartmentSlot *ShelvingPlanner::slot(const QString &compartmentId) const
{
    const int index = slotIndex(compartmentId);
    // Points into _slots, so it is valid only as long as the planner.
    return index < 0 ? nullptr : &_slots.at(index);
}

std::optional<PlacementRule> ShelvingPlanner::ruleFor(const SortableCopy &copy) const
{
    const QString &group = _engine.placementOf(copy).group;
    const SortMedium medium = mediumOf(copy);
    auto found = _rules.constFind(PlacementRule::ruleKey(group, medium));
    // The LP rule steps in only when there is no EP rule at all, not when the EP rule's
    // compartments are gone.
    if (found == _rules.cend() && medium == SortMedium::ep)
        found = _rules.constFind(PlacementRule::ruleKey(group, SortMedium::lp));
    if (found == _rules.cend())
        return std::nullopt;

    QStringList existing;
    QStringList suiting;
    for (const QString &id : found->compartmentIds) {
        const CompartmentSlot *target = slot(id);
        if (!target)
            continue;
        existing.append(id);
        // If a rule names A, B and C, B no longer exists and only C suits the copy, the result is
        // C; if neither suits, it is A and C.
        if (copy.fits(target->media))
            suiting.append(id);
    }
    if (existing.isEmpty())
        return std::nullopt;
    return PlacementRule{found->target, found->medium, suiting.isEmpty() ? existing : suiting};
}

ShelvingPlan ShelvingPlanner::plan(const QList<SortableCopy> &copies, const QHash<QString, OverflowChoice> &choices,
                                   const SortMediumSet &media, ShelvingMode mode, bool renumber) const
{
    // A new builder per call keeps all working state out of the planner, so one plan cannot affect
    // the next.
    return PlanBuilder(*this, copies, choices, media).build(mode, renumber);
}

} // namespace quorvale
