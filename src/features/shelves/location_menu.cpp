/*
 * Turns the shelves into menu entries and offers them to QML as a list model. locationMenuItems()
 * orders the shelves, counts their compartments and picks a flat or nested layout from that count.
 * The result goes to LocationMenuModel::setEntries(), which resets the model if something differs
 * and builds a nested model for each submenu entry. Entries and nested models are kept in two
 * lists of equal length, so a row number fits both.
 */
#include "features/shelves/location_menu.h"

#include "domain/compartment_names.h"
#include "features/shelves/shelf_drawing.h"

#include <algorithm>

namespace quorvale {

namespace {

// Largest total of compartments, over all shelves, still shown flat: 12 gives captions, 13 gives
// submenus.
constexpr qsizetype flatLimit = 12;

QColor shelfColor(const ShelfWithStats &shelf)
{
    // The cast keeps the low 32 bits as ARGB; fromRgba() keeps the alpha byte, which the plain
    // QRgb constructor of QColor would ignore.
    return QColor::fromRgba(QRgb(quint32(shelf.shelf.color)));
}

LocationMenuEntry compartmentEntry(const CompartmentStats &stats, const QString &label,
                                   const std::optional<QString> &currentCompartmentId)
{
    LocationMenuEntry entry;
    entry.kind = LocationMenuEntry::Kind::compartment;
    entry.key = QStringLiteral("location-menu-") + stats.compartment.id;
    entry.label = label;
    entry.trailing = CompartmentUsage::of(stats).text(QStringLiteral(" / "));
    // Without a current compartment the optional is empty, and no entry is marked.
    entry.current = currentCompartmentId && *currentCompartmentId == stats.compartment.id;
    entry.compartmentId = stats.compartment.id;
    return entry;
}

LocationMenuEntry shelfHeading(const ShelfWithStats &shelf, LocationMenuEntry::Kind kind)
{
    LocationMenuEntry entry;
    entry.kind = kind;
    entry.key = QStringLiteral("location-menu-shelf-") + shelf.shelf.id;
    entry.label = shelf.shelf.name;
    entry.color = shelfColor(shelf);
    return entry;
}

} // namespace

// Compares nested entries recursively, so a change deep in a submenu counts as a change. The child
// counts are compared first, which keeps the at(i) calls below within range.
bool LocationMenuEntry::operator==(const LocationMenuEntry &other) const
{
    if (kind != other.kind || key != other.key || label != other.label || color != other.color
        || trailing != other.trailing || current != other.current || compartmentId != other.compartmentId
        || children.size() != other.children.size())
        return false;
    for (qsizetype i = 0; i < children.size(); ++i) {
        if (!(children.at(i) == other.children.at(i)))
            return false;
    }
    return true;
}

QList<LocationMenuEntry> locationMenuItems(const QList<ShelfWithStats> &shelves,
                                           const std::optional<QString> &currentCompartmentId,
                                           const std::optional<QString> &firstShelfId, const AppLocalizations &l10n)
{
    // Points into `shelves`, as do the pointers in `ordered`; they are used within this call,
    // while the caller's list exists. It stays null when no id is given, the id is unknown or that
    // shelf has no compartments, and the given order then holds.
    const ShelfWithStats *first = nullptr;
    for (const ShelfWithStats &shelf : shelves) {
        if (firstShelfId && shelf.shelf.id == *firstShelfId && !shelf.compartments.isEmpty()) {
            first = &shelf;
            break;
        }
    }
    QList<const ShelfWithStats *> ordered;
    if (first)
        ordered.append(first);
    qsizetype compartments = first ? first->compartments.size() : 0;
    for (const ShelfWithStats &shelf : shelves) {
        // The preferred shelf is already in the list and in the count, so it is skipped here by
        // address.
        if (shelf.compartments.isEmpty() || &shelf == first)
            continue;
        ordered.append(&shelf);
        compartments += shelf.compartments.size();
    }

    QList<LocationMenuEntry> entries;
    const bool submenus = compartments > flatLimit;
    for (const ShelfWithStats *shelf : std::as_const(ordered)) {
        // A submenu with a single choice would cost an extra step, so the compartment itself
        // stands here under the shelf's name. In the flat layout such a shelf keeps its caption.
        if (submenus && shelf->compartments.size() == 1) {
            entries.append(compartmentEntry(shelf->compartments.first(), shelf->shelf.name, currentCompartmentId));
            continue;
        }
        LocationMenuEntry heading =
            shelfHeading(*shelf, submenus ? LocationMenuEntry::Kind::submenu : LocationMenuEntry::Kind::caption);
        // Compartments go into the heading when nested, or behind it in the flat list. The order
        // of the two appends matters: a caption must come before its compartments, while a submenu
        // is appended after it is filled, because append() stores a copy and later children would
        // be lost.
        QList<LocationMenuEntry> &target = submenus ? heading.children : entries;
        if (!submenus)
            entries.append(heading);
        for (const CompartmentStats &stats : shelf->compartments)
            target.append(compartmentEntry(stats, compartmentDisplayName(stats.compartment.name, l10n),
                                           currentCompartmentId));
        if (submenus)
            entries.append(heading);
    }
    return entries;
}

LocationMenuModel::LocationMenuModel(QObject *parent) : QAbstractListModel(parent) {}

void LocationMenuModel::setEntries(const QList<LocationMenuEntry> &entries)
{
    // The four-iterator form also compares the lengths. Equal entries cause no reset, so views
    // keep the items they have built.
    if (std::equal(entries.cbegin(), entries.cend(), _entries.cbegin(), _entries.cend()))
        return;
    const bool countChanges = entries.size() != _entries.size();
    beginResetModel();
    // Deletes the nested models at once, so pointers read earlier through ChildrenRole are invalid
    // from here on. Null elements are harmless to delete.
    qDeleteAll(_children);
    _children.clear();
    _entries = entries;
    for (const LocationMenuEntry &entry : _entries) {
        // Rows other than submenus get a null placeholder, which keeps _children aligned with
        // _entries for data().
        LocationMenuModel *children = nullptr;
        if (entry.kind == LocationMenuEntry::Kind::submenu) {
            children = new LocationMenuModel(this);
            children->setEntries(entry.children);
        }
        _children.append(children);
    }
    endResetModel();
    if (countChanges)
        emit countChanged();
}

int LocationMenuModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_entries.size());
}

QVariant LocationMenuModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid indexes, rows out of range, indexes of other models and those with a parent,
    // so the at() calls below stay in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LocationMenuEntry &entry = _entries.at(index.row());
    switch (role) {
    case KindRole:
        return entry.kind == LocationMenuEntry::Kind::caption     ? QStringLiteral("caption")
               : entry.kind == LocationMenuEntry::Kind::submenu ? QStringLiteral("submenu")
                                                                : QStringLiteral("compartment");
    case KeyRole:
        return entry.key;
    case LabelRole:
        return entry.label;
    case ColorRole:
        // Entries without a colour give transparent, so QML receives a colour value for each row.
        return entry.color ? QVariant(*entry.color) : QVariant(QColor(Qt::transparent));
    case TrailingRole:
        return entry.trailing;
    case CurrentRole:
        return entry.current;
    case CompartmentIdRole:
        return entry.compartmentId;
    case ChildrenRole:
        // Wrapped as QObject * so QML can use it as an object; it is null for rows that are not
        // submenus.
        return QVariant::fromValue<QObject *>(_children.at(index.row()));
    default:
        return {};
    }
}

QHash<int, QByteArray> LocationMenuModel::roleNames() const
{
    return {{KindRole, "kind"},       {KeyRole, "key"},         {LabelRole, "label"},
            {ColorRole, "shelfColor"}, {TrailingRole, "trailing"}, {CurrentRole, "current"},
            {CompartmentIdRole, "compartmentId"}, {ChildrenRole, "children"}};
}

} // namespace quorvale
