#pragma once

#include "app/components/record_list_model.h"
#include "app/providers/collection_providers.h"
#include "features/shelves/shelf_screen_base.h"
#include "features/sorting/sorting_follower.h"
#include "features/sorting/sorting_dialogs.h"
#include "features/sorting/sorting_overview.h"

#include <QCoroTask>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace quorvale {

class SortingRepository;

// The sorting screen: main genres with their counts, compilations, and the compartments of every
// group and medium, all derived afresh from each sorting snapshot. Every control writes through
// the repository; the next snapshot shows the result.
class SortingScreenModel : public quorvale::ShelfScreenBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // The main genres in shelf order: genreId (the id), name, position, subtitle.
    Q_PROPERTY(quorvale::RecordListModel *genres READ genres CONSTANT)
    Q_PROPERTY(bool canPlan READ canPlan NOTIFY changed)
    Q_PROPERTY(QString planHint READ planHint NOTIFY changed)
    Q_PROPERTY(QString artistsSubtitle READ artistsSubtitle NOTIFY changed)
    Q_PROPERTY(bool compilationsSeparate READ compilationsSeparate NOTIFY changed)
    Q_PROPERTY(bool soundtracksAsCompilations READ soundtracksAsCompilations NOTIFY changed)
    Q_PROPERTY(bool hasSlots READ hasSlots NOTIFY changed)
    // LP, EP, CD over all groups: medium (the id), title, subtitle, muted, same.
    Q_PROPERTY(quorvale::RecordListModel *allRows READ allRows CONSTANT)
    // A card per group: group (the id), label, rows ([{medium, title, subtitle, muted, same}]).
    Q_PROPERTY(quorvale::RecordListModel *groupCards READ groupCards CONSTANT)
    // The item whose window shows confirmations.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)

public:
    // Asks the user (title, message, confirm label); answers true to go on.
    using Confirm = std::function<QCoro::Task<bool>(QString, QString, QString)>;

    explicit SortingScreenModel(QObject *parent = nullptr);
    ~SortingScreenModel() override;

    bool loading() const;
    QString error() const;
    RecordListModel *genres() const { return _genres; }
    bool canPlan() const;
    QString planHint() const;
    QString artistsSubtitle() const;
    bool compilationsSeparate() const;
    bool soundtracksAsCompilations() const;
    bool hasSlots() const;
    RecordListModel *allRows() const { return _allRows; }
    RecordListModel *groupCards() const { return _groupCards; }
    QQuickItem *view() const { return _view; }
    void setView(QQuickItem *view);

    const SortingOverview &overview() const { return _overview; }
    void setConfirm(Confirm confirm) { _confirm = std::move(confirm); }

    // {id, name, aliases}; empty for an id that is no genre.
    Q_INVOKABLE QVariantMap genre(const QString &id) const;
    Q_INVOKABLE void finishGenreDialog(const QString &result, const QString &genreId, const QString &name,
                                       const QString &aliases);
    Q_INVOKABLE void suggest();
    // A genre row dragged from one index to another, counted without the moved row.
    Q_INVOKABLE void moveGenre(int from, int to);
    Q_INVOKABLE void setCompilationsSeparate(bool separate);
    Q_INVOKABLE void setSoundtracksAsCompilations(bool on);

    // group "" stands for all groups. The picker starts from the row's compartments.
    Q_INVOKABLE QString pickerTitle(const QString &group, const QString &medium) const;
    Q_INVOKABLE void preparePicker(quorvale::CompartmentPickerModel *picker, const QString &group,
                                   const QString &medium) const;
    Q_INVOKABLE void setRule(const QString &group, const QString &medium, const QStringList &ids);
    // Asks first when the groups' rules differ.
    Q_INVOKABLE void setRuleForAll(const QString &medium, const QStringList &ids);

signals:
    void viewChanged();
    void message(const QString &text);
    void failed(const QString &text);

protected:
    void bind(Providers *providers) override;

private:
    void update();
    void run(QCoro::Task<void> task);
    QCoro::Task<void> applyToAll(SortMedium medium, QStringList ids, bool ask, QStringList groups);

    SortingFollower _sorting;
    std::shared_ptr<const SortingEngine> _engine;
    SortingOverview _overview;
    RecordListModel *_genres;
    RecordListModel *_allRows;
    RecordListModel *_groupCards;
    QPointer<QQuickItem> _view;
    Confirm _confirm;
};

// The medium a view names by its value name ("lp", "ep", "cd").
SortMedium sortMediumNamed(const QString &name);

} // namespace quorvale
