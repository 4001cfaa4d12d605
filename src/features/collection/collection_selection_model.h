#pragma once

#include "data/repositories/previous_location.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace quorvale {

class CollectionScreenModel;
class ShelfRepository;

// Puts the copies of a location change back where they stood; offered by the snack bar that
// reports the change, which may outlive the screen.
class LocationUndo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a change of location")

public:
    LocationUndo(std::shared_ptr<ShelfRepository> shelves, QList<PreviousLocation> previous);

    Q_INVOKABLE void run();

private:
    std::shared_ptr<ShelfRepository> _shelves;
    QList<PreviousLocation> _previous;
};

// The selection of the collection browser: the mode, the selected editions, the select button and
// key, and what is done with the selection (the sale list, a new location).
class CollectionSelectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a section of the collection screen's model")
    Q_PROPERTY(bool selecting READ selecting NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    // Changes with every change of the selection; bindings that ask `mark` read it.
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    // "select", "all" or "none": what the select button does.
    Q_PROPERTY(QString button READ button NOTIFY changed)
    Q_PROPERTY(QString locateTitle READ locateTitle NOTIFY changed)
    // Whether the select-all key has anything to select.
    Q_PROPERTY(bool canSelectShown READ canSelectShown NOTIFY changed)

public:
    explicit CollectionSelectionModel(CollectionScreenModel &screen);

    bool selecting() const;
    int count() const;
    int revision() const { return _revision; }
    QString button() const;
    QString locateTitle() const;
    bool canSelectShown() const;

    // A tile's mark: -1 outside selection mode, else 1 for a selected edition and 0 for another.
    Q_INVOKABLE int mark(const QString &editionId) const;
    Q_INVOKABLE void longPress(const QString &editionId);
    Q_INVOKABLE void pressButton();
    // The select-all key; false when nothing is shown to select.
    Q_INVOKABLE bool selectShown();
    Q_INVOKABLE void end();
    // The editions the sale list exports: the selection, else the whole current result.
    Q_INVOKABLE QStringList saleIds() const;
    // Moves every copy of the selected editions to the compartment (none: off the shelves), then
    // reports it with `located`.
    Q_INVOKABLE void locate(const QVariant &compartmentId);

    // For the screen's model: the selection, or what it is judged against, changed.
    void touched();

signals:
    void changed();
    // The result of `locate`: the message and, when copies moved, what undoes it.
    void located(const QString &message, quorvale::LocationUndo *undo);

private:
    QCoro::Task<void> moveSelection(std::optional<QString> compartmentId);
    QString destinationOf(const std::optional<QString> &compartmentId) const;

    CollectionScreenModel &_screen;
    int _revision = 0;
};

} // namespace quorvale
