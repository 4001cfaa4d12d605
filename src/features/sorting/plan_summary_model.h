#pragma once

#include "app/components/gadget_list_model.h"
#include "features/sorting/plan_rows.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// What the plan changes: the counts in words, how each compartment fills and the moves.
class PlanSummaryModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a section of the shelving plan's model")
    Q_PROPERTY(QString relocatedText READ relocatedText NOTIFY changed)
    Q_PROPERTY(QString positionOnlyText READ positionOnlyText NOTIFY changed)
    Q_PROPERTY(QString unchangedText READ unchangedText NOTIFY changed)
    Q_PROPERTY(QString excludedText READ excludedText NOTIFY changed)
    Q_PROPERTY(QString withoutRuleText READ withoutRuleText NOTIFY changed)
    // PlanFillRow by compartment.
    Q_PROPERTY(quorvale::GadgetListModel *fills READ fills CONSTANT)
    // PlanMoveRow by copy, the first PlanRows::movesShown of them.
    Q_PROPERTY(quorvale::GadgetListModel *moves READ moves CONSTANT)
    Q_PROPERTY(int moveCount READ moveCount NOTIFY changed)
    Q_PROPERTY(QString showChangesText READ showChangesText NOTIFY changed)
    Q_PROPERTY(QString moreMovesText READ moreMovesText NOTIFY changed)

public:
    explicit PlanSummaryModel(QObject *parent = nullptr);

    QString relocatedText() const;
    QString positionOnlyText() const;
    QString unchangedText() const;
    QString excludedText() const;
    QString withoutRuleText() const;
    GadgetList<PlanFillRow> *fills() const { return _fills; }
    GadgetList<PlanMoveRow> *moves() const { return _moves; }
    int moveCount() const { return _moveCount; }
    QString showChangesText() const;
    QString moreMovesText() const;

    // The plan's summary, with the labels of the media left out of it; none shows nothing.
    void show(const ShelvingPlan *plan, const SortingEngine *engine, const QHash<QString, QString> &slotLabels,
              const QStringList &unchosenMedia);

signals:
    void changed();

private:
    int _moveCount = 0;
    int _relocated = 0;
    int _unchanged = 0;
    int _excluded = 0;
    int _withoutRule = 0;
    QStringList _unchosenMedia;
    GadgetList<PlanFillRow> *_fills;
    GadgetList<PlanMoveRow> *_moves;
};

} // namespace quorvale
