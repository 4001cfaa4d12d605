/*
 * Copies the figures of a shelving plan into plain counts and two row lists, and words those
 * counts for a QML view. show() fills all of them before it emits changed(), so the text getters
 * read stored members and don't need the plan again. Each sentence is built when it is read, in
 * the language current at that moment.
 */
#include "features/sorting/plan_summary_model.h"

#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"

namespace quorvale {

PlanSummaryModel::PlanSummaryModel(QObject *parent)
    : QObject(parent), _fills(new GadgetList<PlanFillRow>("rowId", this)),
      _moves(new GadgetList<PlanMoveRow>("copyId", this))
{
}

void PlanSummaryModel::show(const ShelvingPlan *plan, const SortingEngine *engine,
                            const QHash<QString, QString> &slotLabels, const QStringList &unchosenMedia)
{
    // Both pointers are needed, because fillsOf() takes the plan and the engine by reference. If
    // either is null, the plan's counts become 0 and both lists are emptied.
    const bool shown = plan && engine;
    _moveCount = shown ? int(plan->moves.size()) : 0;
    _relocated = shown ? plan->relocated() : 0;
    _unchanged = shown ? plan->unchanged : 0;
    _excluded = shown ? int(plan->excluded.size()) : 0;
    _withoutRule = shown ? int(plan->withoutRule.size()) : 0;
    _unchosenMedia = unchosenMedia;
    _fills->setRows(shown ? PlanRows::fillsOf(*plan, *engine) : QList<PlanFillRow>());
    _moves->setRows(shown ? PlanRows::movesOf(*plan, slotLabels) : QList<PlanMoveRow>());
    emit changed();
}

QString PlanSummaryModel::relocatedText() const
{
    return _relocated > 0 ? currentL10n().planRelocated(_relocated) : currentL10n().planNothingToMove();
}

QString PlanSummaryModel::positionOnlyText() const
{
    // With 10 moves, 4 of them relocations, this is 6; at 0 the text is empty.
    const int only = _moveCount - _relocated;
    return only > 0 ? currentL10n().planPositionOnly(only) : QString();
}

QString PlanSummaryModel::unchangedText() const
{
    return currentL10n().planUnchanged(_unchanged);
}

QString PlanSummaryModel::excludedText() const
{
    if (_excluded == 0)
        return {};
    return currentL10n().planExcluded(_excluded, _unchosenMedia.join(QStringLiteral(", ")));
}

QString PlanSummaryModel::withoutRuleText() const
{
    return _withoutRule > 0 ? currentL10n().planWithoutRule(_withoutRule) : QString();
}

QString PlanSummaryModel::showChangesText() const
{
    return currentL10n().planShowChanges(_moveCount);
}

QString PlanSummaryModel::moreMovesText() const
{
    // 320 moves leave 20 unlisted; with 300 or fewer the text is empty.
    const int more = _moveCount - PlanRows::movesShown;
    return more > 0 ? currentL10n().planMoreMoves(more) : QString();
}

} // namespace quorvale
