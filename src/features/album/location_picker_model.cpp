/*
 * Derives what the location picker shows from the live shelves, the chosen compartment and the
 * shelf being looked at. Apart from the chips nothing derived is stored: getters recompute a
 * LocationPickerView, and `viewChanged` tells QML to read them again. Choices are not applied
 * here; they leave through `chosen`, and the selection moves only when the owner writes the
 * compartment and position back. bind() watches the two providers, and the follow methods attach
 * to whichever stream each watch currently holds.
 */
#include "features/album/location_picker_model.h"

#include "domain/compartment_names.h"
#include "features/shelves/shelf_drawing.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace quorvale {

int locationPickerFallbackHeight(const ShelfWithStats &shelf)
{
    // Divides as doubles so that a partly filled row counts: 7 compartments in 3 columns make 3
    // rows and 210 px. No compartments give 0, raised to 80; five rows give 350, cut to 280.
    const int rows = int(std::ceil(double(shelf.compartments.size()) / double(shelfColumns(shelf))));
    return std::clamp(rows * 70, 80, 280);
}

std::optional<int> positionFromText(const QString &text)
{
    // " 12 " gives 12, while an empty text or "3a" gives none. Range is not checked: zero and
    // negative numbers pass.
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

// The view points into `shelves` and owns nothing, so it is valid only while that list lives
// unchanged. Callers build it, read it and let it go within one call.
LocationPickerView LocationPickerView::of(const QList<ShelfWithStats> &shelves,
                                          const std::optional<QString> &compartmentId,
                                          const std::optional<QString> &shownShelfId)
{
    LocationPickerView view;
    for (const ShelfWithStats &shelf : shelves) {
        for (const CompartmentStats &compartment : shelf.compartments) {
            if (compartmentId && compartment.compartment.id == *compartmentId) {
                view.selectedShelf = &shelf;
                view.selectedCompartment = &compartment;
            }
        }
        if (view.selectedShelf)
            break;
    }
    // A chosen compartment outranks browsing: with a choice on shelf A and B as the shown id, A is
    // shown. B appears only once nothing is selected, and an id that no shelf has shows nothing.
    view.shownShelf = view.selectedShelf;
    if (!view.shownShelf && shownShelfId) {
        const auto it = std::find_if(shelves.begin(), shelves.end(),
                                     [&](const ShelfWithStats &shelf) { return shelf.shelf.id == *shownShelfId; });
        if (it != shelves.end())
            view.shownShelf = &*it;
    }
    return view;
}

LocationPickerModel::LocationPickerModel(QObject *parent) : AppBoundModel(parent)
{
    // The status line is in the interface language.
    connect(this, &AppBoundModel::changed, this, &LocationPickerModel::viewChanged);
    // Every change of the view goes through this signal, so emitting it is enough to refresh the
    // chips; no setter has to do so itself.
    connect(this, &LocationPickerModel::viewChanged, this, &LocationPickerModel::updateShelfChips);
}

void LocationPickerModel::bind()
{
    _shelves.reset();
    _order.reset();
    if (Providers *running = providers()) {
        // Runs when the watched provider changes. The stream may then be another object, so it is
        // followed anew before the view is announced.
        _shelves.set(running, shelvesProvider, this, [this] {
            followShelves();
            emit viewChanged();
        });
        _order.set(running, compartmentOrderProvider, this, [this] {
            followOrder();
            emit viewChanged();
        });
    }
    // Also needed without providers: the watches are empty then, and these calls cut the
    // connections to the former streams.
    followShelves();
    followOrder();
    emit changed();
}

void LocationPickerModel::followShelves()
{
    // Without this, following the same stream twice would deliver each update twice. On the first
    // call the handle is still empty, and disconnecting it does nothing.
    disconnect(_shelvesConnection);
    if (const std::shared_ptr<ShelvesStream> stream = _shelves.value())
        _shelvesConnection = connect(stream.get(), &LiveStreamBase::updated, this, &LocationPickerModel::viewChanged);
}

void LocationPickerModel::followOrder()
{
    disconnect(_orderConnection);
    if (const std::shared_ptr<CompartmentOrderStream> stream = _order.value())
        _orderConnection = connect(stream.get(), &LiveStreamBase::updated, this, &LocationPickerModel::viewChanged);
}

const QList<ShelfWithStats> &LocationPickerModel::shelfList() const
{
    // Gives the returned reference something lasting to refer to while there is no stream or it
    // has no value yet.
    static const QList<ShelfWithStats> none;
    const std::shared_ptr<ShelvesStream> stream = _shelves.value();
    // The stream is held by the watch, so its value outlives this call.
    return stream && stream->value() ? *stream->value() : none;
}

LocationPickerView LocationPickerModel::view() const
{
    return LocationPickerView::of(shelfList(), _compartmentId, _shownShelfId);
}

void LocationPickerModel::setCompartmentId(const QVariant &id)
{
    // Undefined, null and an empty string from QML all mean that no compartment is chosen.
    const std::optional<QString> next = id.isValid() && !id.isNull() && !id.toString().isEmpty()
                                            ? std::optional<QString>(id.toString())
                                            : std::nullopt;
    if (next == _compartmentId)
        return;
    _compartmentId = next;
    emit choiceChanged();
    emit viewChanged();
}

void LocationPickerModel::setPosition(const QVariant &position)
{
    bool ok = false;
    const int number = position.toInt(&ok);
    const std::optional<int> next = position.isValid() && !position.isNull() && ok ? std::optional<int>(number)
                                                                                  : std::nullopt;
    if (next == _position)
        return;
    _position = next;
    // `viewChanged` is not emitted because view() does not depend on the position.
    emit choiceChanged();
}

void LocationPickerModel::setPreferredShelfId(const QString &id)
{
    _preferredShelfId = id;
    if (_preferredTaken)
        return;
    // The first write counts even with an empty id. Later ones are stored but no longer move the
    // view, so they cannot pull the user away from the shelf being looked at.
    _preferredTaken = true;
    if (!id.isEmpty())
        _shownShelfId = id;
    emit viewChanged();
}

void LocationPickerModel::setWithPosition(bool on)
{
    if (on == _withPosition)
        return;
    _withPosition = on;
    emit viewChanged();
}

void LocationPickerModel::updateShelfChips()
{
    const LocationPickerView current = view();
    QList<LocationPickerShelf> chips;
    // The shown chip is found by comparing addresses, which works because view() points into this
    // same list; a copy of the list here would leave all chips unselected. The cast keeps the low
    // 32 bits of the colour, read as ARGB including alpha.
    for (const ShelfWithStats &shelf : shelfList())
        chips.append({shelf.shelf.id, shelf.shelf.name, QColor::fromRgba(quint32(shelf.shelf.color)),
                      current.shownShelf == &shelf});
    _shelfChips.setRows(chips);
}

QString LocationPickerModel::shownShelfIdText() const
{
    const LocationPickerView current = view();
    return current.shownShelf ? current.shownShelf->shelf.id : QString();
}

QVariant LocationPickerModel::shownShelf() const
{
    const LocationPickerView current = view();
    // Hands QML a copy of the shelf, which stays valid when the live list is replaced.
    return current.shownShelf ? QVariant::fromValue(*current.shownShelf) : QVariant();
}

bool LocationPickerModel::shownShelfHasCompartments() const
{
    const LocationPickerView current = view();
    return current.shownShelf && !current.shownShelf->compartments.isEmpty();
}

int LocationPickerModel::diagramFallback() const
{
    const LocationPickerView current = view();
    return current.shownShelf ? locationPickerFallbackHeight(*current.shownShelf) : 80;
}

QString LocationPickerModel::selectedCompartmentId() const
{
    const LocationPickerView current = view();
    return current.selectedCompartment ? current.selectedCompartment->compartment.id : QString();
}

QString LocationPickerModel::statusText() const
{
    const AppLocalizations &l10n = currentL10n();
    const LocationPickerView current = view();
    if (!current.selectedCompartment)
        return l10n.copyLocationTapCompartment();
    const CompartmentStats &compartment = *current.selectedCompartment;
    // The shelf needs no test of its own: of() sets it together with the compartment.
    QString text = l10n.copyLocationSelected(current.selectedShelf->shelf.name,
                                             compartmentDisplayName(compartment.compartment.name, l10n));
    if (compartment.compartment.capacity)
        text += QStringLiteral("  ") + l10n.copyLocationOccupancy(compartment.used(), *compartment.compartment.capacity);
    return text;
}

bool LocationPickerModel::positionOffered() const
{
    if (!_withPosition || !view().selectedCompartment)
        return false;
    // A position is offered only under manual order, and not before the order stream has delivered
    // its first value.
    const std::shared_ptr<CompartmentOrderStream> order = _order.value();
    return order && order->value() && *order->value() == CompartmentOrder::manual;
}

void LocationPickerModel::report(std::optional<QString> compartmentId, std::optional<int> position)
{
    // None becomes an invalid QVariant, which the two setters read as none again when the owner
    // writes it back.
    emit chosen(compartmentId ? QVariant(*compartmentId) : QVariant(), position ? QVariant(*position) : QVariant());
}

void LocationPickerModel::chooseNone()
{
    // While a compartment is still selected its shelf stays in view; it goes only when the owner
    // answers the report by clearing the choice.
    _shownShelfId.reset();
    emit viewChanged();
    report(std::nullopt, std::nullopt);
}

void LocationPickerModel::chooseShelf(const QString &shelfId)
{
    // Set before reporting, because the owner's answer re-evaluates the view. With a compartment
    // on A chosen, picking B first still shows A; the report clears the compartment, and then B
    // appears. Picking A again reports nothing and keeps the compartment.
    _shownShelfId = shelfId;
    emit viewChanged();
    const LocationPickerView current = view();
    // Another shelf never keeps a compartment of the previous one.
    if (!current.selectedShelf || current.selectedShelf->shelf.id != shelfId)
        report(std::nullopt, std::nullopt);
}

void LocationPickerModel::chooseCompartment(const QString &compartmentId)
{
    // The position is dropped because it counted within the previous compartment.
    report(compartmentId, std::nullopt);
}

void LocationPickerModel::typePosition(const QString &text)
{
    report(_compartmentId, positionFromText(text));
}

void LocationPickerModel::showShelf(const QString &shelfId)
{
    if (shelfId.isEmpty())
        return;
    _shownShelfId = shelfId;
    emit viewChanged();
}

} // namespace quorvale
