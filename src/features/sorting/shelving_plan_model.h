#pragma once

#include "app/components/record_list_model.h"
#include "app/providers/collection_providers.h"
#include "domain/sorting/shelving_planner.h"
#include "features/shelves/shelf_screen_base.h"
#include "features/sorting/sorting_dialogs.h"
#include "features/sorting/sorting_follower.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <memory>
#include <optional>

namespace quorvale {

class SortingRepository;

// The rows of one plan: its compartment fills {slotId, label, subtitle, usage, over}, or its first
// moves {title, subtitle}. Texts are made when a row is shown.
class PlanRows : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum class Kind { fills, moves };
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, SubtitleRole, UsageRole, OverRole };

    // At most this many moves are listed.
    static constexpr int movesShown = 300;

    PlanRows(Kind kind, QObject *parent);

    void show(std::shared_ptr<const ShelvingPlan> plan, std::shared_ptr<const SortingEngine> engine,
              const QHash<QString, QString> *slotLabels);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QVariant fillData(const CompartmentFill &fill, int role) const;
    QVariant moveData(const PlannedMove &move, int role) const;
    QString placeName(const std::optional<QString> &compartment) const;

    Kind _kind;
    std::shared_ptr<const ShelvingPlan> _plan;
    std::shared_ptr<const SortingEngine> _engine;
    const QHash<QString, QString> *_slotLabels = nullptr;
};

// The shelving plan screen: the plan of the current snapshot for the chosen mode, media and
// overflow decisions, what it changes, and applying it with an Undo. A plan is computed again
// only when one of those inputs changed.
class ShelvingPlanModel : public quorvale::ShelfScreenBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hasRules READ hasRules NOTIFY changed)
    Q_PROPERTY(bool fullMode READ fullMode WRITE setFullMode NOTIFY changed)
    // The medium chips for LP, EP, CD: medium (the id), label, chosen.
    Q_PROPERTY(quorvale::RecordListModel *media READ media CONSTANT)
    Q_PROPERTY(QString relocatedText READ relocatedText NOTIFY changed)
    Q_PROPERTY(QString positionOnlyText READ positionOnlyText NOTIFY changed)
    Q_PROPERTY(QString unchangedText READ unchangedText NOTIFY changed)
    Q_PROPERTY(QString excludedText READ excludedText NOTIFY changed)
    Q_PROPERTY(QString withoutRuleText READ withoutRuleText NOTIFY changed)
    // The overflow groups waiting for a decision: key (the rule's, the id), title, message,
    // overfillLabel, choice ("" | "overfill" | "leave").
    Q_PROPERTY(quorvale::RecordListModel *overflow READ overflow CONSTANT)
    Q_PROPERTY(quorvale::PlanRows *fills READ fills CONSTANT)
    Q_PROPERTY(quorvale::PlanRows *moves READ moves CONSTANT)
    Q_PROPERTY(int moveCount READ moveCount NOTIFY changed)
    Q_PROPERTY(QString showChangesText READ showChangesText NOTIFY changed)
    Q_PROPERTY(QString moreMovesText READ moreMovesText NOTIFY changed)
    Q_PROPERTY(bool needsDecision READ needsDecision NOTIFY changed)
    Q_PROPERTY(bool applying READ applying NOTIFY changed)
    Q_PROPERTY(bool canApply READ canApply NOTIFY changed)
    Q_PROPERTY(QString applyText READ applyText NOTIFY changed)
    // How many plans this screen computed; an unchanged input computes none.
    Q_PROPERTY(int plansComputed READ plansComputed NOTIFY changed)
    // The item whose window shows the snack bar.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)

public:
    explicit ShelvingPlanModel(QObject *parent = nullptr);
    ~ShelvingPlanModel() override;

    bool loading() const;
    QString error() const;
    bool hasRules() const;
    bool fullMode() const;
    void setFullMode(bool full);
    RecordListModel *media() const { return _mediaChips; }
    QString relocatedText() const;
    QString positionOnlyText() const;
    QString unchangedText() const;
    QString excludedText() const;
    QString withoutRuleText() const;
    RecordListModel *overflow() const { return _overflow; }
    PlanRows *fills() const { return _fills; }
    PlanRows *moves() const { return _moves; }
    int moveCount() const { return _plan ? int(_plan->moves.size()) : 0; }
    QString showChangesText() const;
    QString moreMovesText() const;
    bool needsDecision() const { return _plan && _plan->needsDecision(); }
    bool applying() const { return _applying; }
    bool canApply() const { return !needsDecision() && moveCount() > 0 && !_applying; }
    QString applyText() const;
    int plansComputed() const { return _plansComputed; }
    QQuickItem *view() const { return _view; }
    void setView(QQuickItem *view);

    const ShelvingPlan *plan() const { return _plan.get(); }
    // Plans this snapshot with this engine (none: the snapshot's own) instead of the stored ones
    // (benchmarks).
    void showSnapshot(std::shared_ptr<const SortingSnapshot> snapshot, std::shared_ptr<const SortingEngine> engine);

    // Selecting adds the medium; deselecting removes it while another one stays selected.
    Q_INVOKABLE void toggleMedium(const QString &medium);
    // "overfill" or "leave" for the overflow group of the rule key.
    Q_INVOKABLE void choose(const QString &ruleKey, const QString &choice);
    Q_INVOKABLE QString pickerTitle(const QString &ruleKey) const;
    Q_INVOKABLE void preparePicker(quorvale::CompartmentPickerModel *picker, const QString &ruleKey) const;
    // Stores the compartments for the overflow group's target and medium.
    Q_INVOKABLE void setCompartments(const QString &ruleKey, const QStringList &ids);
    Q_INVOKABLE void apply();

signals:
    void viewChanged();
    // The plan was written; the screen may close.
    void applied();
    void failed(const QString &text);

protected:
    void bind(Providers *providers) override;

private:
    void refreshMedia();
    struct Inputs {
        int generation = -1;
        ShelvingMode mode = ShelvingMode::full;
        SortMediumSet media;
        QList<std::pair<QString, OverflowChoice>> choices;
        const SortingEngine *engine = nullptr;
        bool operator==(const Inputs &) const = default;
    };

    void snapshotChanged();
    void replan();
    ShelvingMode currentMode() const;
    const OverflowGroup *overflowGroup(const QString &ruleKey) const;
    QCoro::Task<void> applyPlan(std::shared_ptr<const ShelvingPlan> plan);

    SortingFollower _sorting;
    std::shared_ptr<const SortingSnapshot> _current;
    std::shared_ptr<const SortingEngine> _engine;
    int _generation = 0;
    std::array<int, 3> _mediumCounts{};
    QHash<QString, QString> _slotLabels;

    std::optional<ShelvingMode> _mode;
    SortMediumSet _media{SortMedium::lp, SortMedium::ep, SortMedium::cd};
    QList<std::pair<QString, OverflowChoice>> _choices; // in the order they were made
    bool _applying = false;

    Inputs _planInputs;
    std::shared_ptr<const SortingEngine> _planEngine;
    std::shared_ptr<const ShelvingPlan> _plan;
    int _plansComputed = 0;
    PlanRows *_fills;
    PlanRows *_moves;
    RecordListModel *_mediaChips;
    RecordListModel *_overflow;
    QPointer<QQuickItem> _view;
};

} // namespace quorvale
