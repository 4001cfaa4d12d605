#pragma once

#include "data/repositories/shelf_stats.h"
#include "l10n/l10n_lookup.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvale {

// One entry of a menu that sends copies to a compartment.
struct LocationMenuEntry {
    enum class Kind { caption, compartment, submenu };

    Kind kind = Kind::compartment;
    QString key;   // element key
    QString label;
    std::optional<QColor> color;      // captions and submenus: the shelf colour
    QString trailing;                 // compartments: their fill
    bool current = false;             // the copy's compartment now: checked, not selectable
    QString compartmentId;            // compartments
    QList<LocationMenuEntry> children; // submenus

    bool operator==(const LocationMenuEntry &other) const;
};

// Every compartment of every shelf, grouped by shelf (`firstShelfId` first; shelves without
// compartments left out): flat under shelf captions up to 12 compartments in all, else one submenu
// per shelf, where a shelf of one compartment is a direct entry bearing the shelf's name.
QList<LocationMenuEntry> locationMenuItems(const QList<ShelfWithStats> &shelves,
                                           const std::optional<QString> &currentCompartmentId = std::nullopt,
                                           const std::optional<QString> &firstShelfId = std::nullopt,
                                           const AppLocalizations &l10n = currentL10n());

// The entries as a list model for QML menus (`Instantiator` over it); a submenu's entries are the
// `children` model of its row. Choosing an entry is the menu's business: it reads `compartmentId`.
class LocationMenuModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { KindRole = Qt::UserRole + 1, KeyRole, LabelRole, ColorRole, TrailingRole, CurrentRole,
                CompartmentIdRole, ChildrenRole };

    explicit LocationMenuModel(QObject *parent = nullptr);

    void setEntries(const QList<LocationMenuEntry> &entries);
    const QList<LocationMenuEntry> &entries() const { return _entries; }
    int count() const { return int(_entries.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<LocationMenuEntry> _entries;
    QList<LocationMenuModel *> _children;
};

} // namespace quorvale
