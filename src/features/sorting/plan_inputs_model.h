#pragma once

#include "app/components/record_list_model.h"
#include "domain/sorting/shelving_planner.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

namespace quorvale {

// What the plan is made for: the mode (everything afresh or only the unshelved copies) and the
// media. Until the user picks a mode, a collection with shelved copies only inserts the unshelved.
class PlanInputsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a section of the shelving plan's model")
    Q_PROPERTY(bool fullMode READ fullMode WRITE setFullMode NOTIFY fullModeChanged)
    // The medium chips for LP, EP, CD: medium (the id), label, chosen.
    Q_PROPERTY(quorvale::RecordListModel *media READ media CONSTANT)

public:
    explicit PlanInputsModel(QObject *parent = nullptr);

    bool fullMode() const { return mode() == ShelvingMode::full; }
    void setFullMode(bool full);
    RecordListModel *media() const { return _chips; }

    ShelvingMode mode() const;
    const SortMediumSet &chosenMedia() const { return _media; }
    // The labels of the media not chosen, in chip order.
    QStringList unchosenLabels() const;
    // The copies of the collection per medium and whether any is shelved.
    void showCollection(const std::array<int, 3> &mediumCounts, bool anyShelved);
    // The chips are read again in the interface language.
    void relabel() { refreshChips(); }

    // Selecting adds the medium; deselecting removes it while another one stays selected.
    Q_INVOKABLE void toggleMedium(const QString &medium);

signals:
    // The user changed the mode or the media.
    void changed();
    // Also when the collection decides the mode.
    void fullModeChanged();

private:
    void refreshChips();

    std::optional<ShelvingMode> _chosenMode;
    bool _anyShelved = false;
    SortMediumSet _media{SortMedium::lp, SortMedium::ep, SortMedium::cd};
    std::array<int, 3> _mediumCounts{};
    RecordListModel *_chips;
};

} // namespace quorvale
