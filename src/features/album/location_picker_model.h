#pragma once

#include "app/components/gadget_list_model.h"
#include "app/providers/collection_providers.h"
#include "app/providers/provider_watch.h"
#include "app/startup/app_bound_model.h"

#include <QColor>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvale {

// How tall a shelf's drawing in the picker may get: a 70 px row per row of compartments, between
// 80 and 280.
int locationPickerFallbackHeight(const ShelfWithStats &shelf);
// A typed position: the trimmed text as a whole number, none for anything else.
std::optional<int> positionFromText(const QString &text);

// What the picker shows for a choice: the shelf holding the chosen compartment, else the one the
// user is looking at; a compartment no live shelf holds selects nothing.
struct LocationPickerView {
    const ShelfWithStats *selectedShelf = nullptr;
    const ShelfWithStats *shownShelf = nullptr;
    const CompartmentStats *selectedCompartment = nullptr;

    static LocationPickerView of(const QList<ShelfWithStats> &shelves, const std::optional<QString> &compartmentId,
                                 const std::optional<QString> &shownShelfId);
};

// One shelf among the picker's chips, the one shown selected.
struct LocationPickerShelf {
    Q_GADGET
    Q_PROPERTY(QString shelfId MEMBER shelfId)
    Q_PROPERTY(QString shelfName MEMBER shelfName)
    Q_PROPERTY(QColor shelfColor MEMBER shelfColor)
    Q_PROPERTY(bool shown MEMBER shown)

public:
    QString shelfId;
    QString shelfName;
    QColor shelfColor;
    bool shown = false;
};

// The state behind the location picker: the chosen place comes in from the owner, every choice
// goes out through `chosen` and the owner sets it back.
// QML: LocationPickerModel { app: App; compartmentId: ...; position: ...; onChosen: (c, p) => ... }
class LocationPickerModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant compartmentId READ compartmentId WRITE setCompartmentId NOTIFY choiceChanged)
    Q_PROPERTY(QVariant position READ position WRITE setPosition NOTIFY choiceChanged)
    Q_PROPERTY(QString preferredShelfId READ preferredShelfId WRITE setPreferredShelfId NOTIFY viewChanged)
    Q_PROPERTY(bool withPosition READ withPosition WRITE setWithPosition NOTIFY viewChanged)
    Q_PROPERTY(quorvale::GadgetListModel *shelves READ shelves CONSTANT)
    Q_PROPERTY(bool noShelfShown READ noShelfShown NOTIFY viewChanged)
    Q_PROPERTY(QString shownShelfId READ shownShelfIdText NOTIFY viewChanged)
    Q_PROPERTY(QVariant shownShelf READ shownShelf NOTIFY viewChanged)
    Q_PROPERTY(bool shownShelfHasCompartments READ shownShelfHasCompartments NOTIFY viewChanged)
    Q_PROPERTY(int diagramFallback READ diagramFallback NOTIFY viewChanged)
    Q_PROPERTY(QString selectedCompartmentId READ selectedCompartmentId NOTIFY viewChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY viewChanged)
    Q_PROPERTY(bool statusChosen READ statusChosen NOTIFY viewChanged)
    Q_PROPERTY(bool positionOffered READ positionOffered NOTIFY viewChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY choiceChanged)

public:
    explicit LocationPickerModel(QObject *parent = nullptr);

    QVariant compartmentId() const { return _compartmentId ? QVariant(*_compartmentId) : QVariant(); }
    void setCompartmentId(const QVariant &id);
    QVariant position() const { return _position ? QVariant(*_position) : QVariant(); }
    void setPosition(const QVariant &position);
    QString preferredShelfId() const { return _preferredShelfId; }
    // Taken once, as the first shelf shown.
    void setPreferredShelfId(const QString &id);
    bool withPosition() const { return _withPosition; }
    void setWithPosition(bool on);

    // `LocationPickerShelf`s, by shelf id.
    GadgetListModel *shelves() { return &_shelfChips; }
    bool noShelfShown() const { return !view().shownShelf; }
    QString shownShelfIdText() const;
    QVariant shownShelf() const;
    bool shownShelfHasCompartments() const;
    int diagramFallback() const;
    QString selectedCompartmentId() const;
    QString statusText() const;
    bool statusChosen() const { return view().selectedCompartment != nullptr; }
    bool positionOffered() const;
    QString positionText() const { return _position ? QString::number(*_position) : QString(); }

    Q_INVOKABLE void chooseNone();
    Q_INVOKABLE void chooseShelf(const QString &shelfId);
    Q_INVOKABLE void chooseCompartment(const QString &compartmentId);
    Q_INVOKABLE void typePosition(const QString &text);
    // A shelf made from the picker is shown once the shelves list holds it.
    Q_INVOKABLE void showShelf(const QString &shelfId);

signals:
    void choiceChanged();
    void viewChanged();
    void chosen(const QVariant &compartmentId, const QVariant &position);

protected:
    void bind() override;

private:
    void followShelves();
    void followOrder();
    LocationPickerView view() const;
    const QList<ShelfWithStats> &shelfList() const;
    void report(std::optional<QString> compartmentId, std::optional<int> position);

    ProviderWatch<ShelvesStream> _shelves;
    ProviderWatch<CompartmentOrderStream> _order;
    void updateShelfChips();
    QMetaObject::Connection _shelvesConnection;
    GadgetListModel _shelfChips{LocationPickerShelf::staticMetaObject, "shelfId", this};
    QMetaObject::Connection _orderConnection;
    std::optional<QString> _compartmentId;
    std::optional<int> _position;
    std::optional<QString> _shownShelfId;
    QString _preferredShelfId;
    bool _preferredTaken = false;
    bool _withPosition = true;
};

} // namespace quorvale
