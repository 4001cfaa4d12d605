#pragma once

#include "domain/sorting/compartment_slot.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace quorvale {

class SortingRepository;

// The aliases as typed in the genre dialog: the pieces between commas, trimmed, empty ones dropped.
QStringList splitAliases(const QString &text);

// What closing the main genre dialog writes. "delete" with a genre deletes it; "save" with a name
// that is not blank stores the genre (a new one without an id); anything else writes nothing.
// Answers whether something was written; a failing write reaches the caller.
QCoro::Task<bool> finishGenreDialog(std::shared_ptr<SortingRepository> repository, QString result, QString name,
                                    QString aliases, std::optional<QString> genreId);

// The compartment picker's ordered choice: the order of choosing is the order in which a rule
// fills its compartments. One row per compartment in slot order; a chosen row carries its 1-based
// place, an unchosen one 0.
class CompartmentPickerModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList chosen READ chosen NOTIFY chosenChanged)
    Q_PROPERTY(bool hasSlots READ hasSlots NOTIFY slotsChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, LabelRole, SubtitleRole, PlaceRole };

    explicit CompartmentPickerModel(QObject *parent = nullptr);

    // Starts a choice from the current ids; ids of compartments that no longer exist drop out.
    void start(const QStringList &current, const QList<CompartmentSlot> &compartments);

    QStringList chosen() const { return _chosen; }
    bool hasSlots() const { return !_slots.isEmpty(); }

    // A chosen compartment leaves the choice (the later ones move up); another one joins at the end.
    Q_INVOKABLE void toggle(const QString &id);
    Q_INVOKABLE void clear();
    // The place of the compartment in the choice, 1-based; 0 when it is not chosen.
    Q_INVOKABLE int placeOf(const QString &id) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void chosenChanged();
    void slotsChanged();

private:
    void setChosen(QStringList chosen);

    QList<CompartmentSlot> _slots;
    QStringList _chosen;
};

} // namespace quorvale
