#pragma once

#include "app/providers/collection_providers.h"
#include "app/providers/shelf_providers.h"
#include "features/shelves/compartment_dialog_model.h"
#include "features/shelves/compartment_list_model.h"
#include "features/shelves/dragged_copy.h"
#include "features/shelves/location_menu.h"
#include "features/shelves/shelf_dialog_model.h"
#include "features/shelves/shelf_screen_base.h"
#include "features/shelves/shelf_values.h"

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace quorvale {

class CopyMoves;
class MoveMessages;
class ShelfRepository;

// One shelf's screen: the shelf out of the shelves stream with its texts and compartments, the one
// expanded compartment, the deep link to a compartment and a copy, and the changes made from the
// screen (drops, menus, deletes), whose failures are shown, never thrown.
//
// QML: ShelfDetailModel { app: App; shelfId: ...; linkedCompartmentId: ...; linkedCopyId: ...;
//                         messageContext: screen }
class ShelfDetailModel : public quorvale::ShelfScreenBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString shelfId READ shelfId WRITE setShelfId NOTIFY shelfIdChanged)
    Q_PROPERTY(QString linkedCompartmentId READ linkedCompartmentId WRITE setLinkedCompartmentId NOTIFY linkChanged)
    Q_PROPERTY(QString linkedCopyId READ linkedCopyId WRITE setLinkedCopyId NOTIFY linkChanged)
    Q_PROPERTY(QQuickItem *messageContext READ messageContext WRITE setMessageContext NOTIFY messageContextChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY shelfChanged)
    Q_PROPERTY(QString error READ error NOTIFY shelfChanged)
    Q_PROPERTY(bool found READ found NOTIFY shelfChanged)
    Q_PROPERTY(QString name READ name NOTIFY shelfChanged)
    Q_PROPERTY(QColor color READ color NOTIFY shelfChanged)
    Q_PROPERTY(QString infoLine READ infoLine NOTIFY shelfChanged)
    Q_PROPERTY(QString summaryLine READ summaryLine NOTIFY shelfChanged)
    Q_PROPERTY(quorvale::ShelfValue shelf READ shelf NOTIFY shelfChanged)
    Q_PROPERTY(int total READ total NOTIFY shelfChanged)
    Q_PROPERTY(quorvale::CompartmentListModel *compartments READ compartments CONSTANT)
    Q_PROPERTY(QString expandedCompartmentId READ expandedCompartmentId NOTIFY expandedChanged)
    Q_PROPERTY(bool linkScrollPending READ linkScrollPending NOTIFY linkScrollPendingChanged)
    Q_PROPERTY(bool hasUnplaced READ hasUnplaced NOTIFY hasUnplacedChanged)
    Q_PROPERTY(quorvale::LocationMenuModel *locationMenu READ locationMenu CONSTANT)
    Q_PROPERTY(bool anyCompartments READ anyCompartments NOTIFY locationMenuChanged)

public:
    explicit ShelfDetailModel(QObject *parent = nullptr);
    ~ShelfDetailModel() override;

    QString shelfId() const { return _shelfId; }
    void setShelfId(const QString &id);
    QString linkedCompartmentId() const { return _linkedCompartmentId; }
    void setLinkedCompartmentId(const QString &id);
    QString linkedCopyId() const { return _linkedCopyId; }
    void setLinkedCopyId(const QString &id);
    QQuickItem *messageContext() const { return _messageContext; }
    void setMessageContext(QQuickItem *item);
    // Where move messages go; by default the window of the message context.
    void setMessages(std::shared_ptr<MoveMessages> messages);

    bool loading() const;
    QString error() const;
    bool found() const { return _shelf.has_value(); }
    QString name() const;
    QColor color() const;
    QString infoLine() const;
    QString summaryLine() const;
    ShelfValue shelf() const;
    int total() const { return _shelf ? _shelf->total() : 0; }
    CompartmentListModel *compartments() const { return _compartments; }
    QString expandedCompartmentId() const { return _expanded; }
    bool linkScrollPending() const { return _linkScrollPending; }
    bool hasUnplaced() const { return _hasUnplaced; }
    LocationMenuModel *locationMenu() const { return _locationMenu; }
    bool anyCompartments() const;

    // The compartment's header or buttons: expands it, or collapses it when it is the expanded one.
    Q_INVOKABLE void toggle(const QString &compartmentId);
    // A tap in the drawing: expands the compartment (keeps it) and asks to scroll to it.
    Q_INVOKABLE void open(const QString &compartmentId);

    // Drops and menus. Their outcome and failures are told through the window's snack bar.
    Q_INVOKABLE void place(const QString &compartmentId, quorvale::DraggedCopy *payload, const QString &anchorCopyId = {});
    Q_INVOKABLE void unassign(quorvale::DraggedCopy *payload);
    Q_INVOKABLE void moveTo(const QStringList &copyIds, const QString &compartmentId);
    // The compartment menu for copies without a location, this shelf first.
    Q_INVOKABLE void refreshLocationMenu();

    Q_INVOKABLE void deleteShelf();
    Q_INVOKABLE void deleteCompartment(const QString &compartmentId);
    Q_INVOKABLE QString compartmentDeleteTitle(const QString &compartmentId) const;
    Q_INVOKABLE QString compartmentDeleteMessage(const QString &compartmentId) const;

    Q_INVOKABLE void prepareShelfDialog(quorvale::ShelfDialogModel *dialog) const;
    // An empty id prepares a new compartment (named after the next letter, like the last one).
    Q_INVOKABLE void prepareCompartmentDialog(quorvale::CompartmentDialogModel *dialog,
                                              const QString &compartmentId = {}) const;

    // Tasks behind the invokables, for tests.
    QCoro::Task<void> placeNow(QString compartmentId, DraggedCopy *payload, QString anchorCopyId);

signals:
    void shelfIdChanged();
    void linkChanged();
    void messageContextChanged();
    void shelfChanged();
    void expandedChanged();
    void linkScrollPendingChanged();
    void hasUnplacedChanged();
    void locationMenuChanged();
    // Scroll to the compartment's panel, or with `toMarkedCopy` to the linked copy's thumbnail.
    void scrollRequested(const QString &compartmentId, bool toMarkedCopy);
    void shelfDeleted();

protected:
    void bind(Providers *providers) override;

private:
    void update();
    void followLink();
    void watchLinkedContents();
    // The copies without a location, once the compartment the screen opened expanded has its copies.
    void watchUnplaced();
    void setExpanded(const QString &id);
    void setLinkScrollPending(bool pending);
    bool hasCompartment(const QString &id) const;
    const CompartmentStats *compartment(const QString &id) const;
    CopyMoves moves() const;
    QList<ShelfWithStats> currentShelves() const;
    void report(const QString &text) const;

    QString _shelfId;
    QString _linkedCompartmentId;
    QString _linkedCopyId;
    QPointer<QQuickItem> _messageContext;
    std::shared_ptr<MoveMessages> _messages;
    std::shared_ptr<ShelfRepository> _repository;
    std::shared_ptr<ShelvesStream> _shelves;
    std::shared_ptr<CompartmentContentsStream> _unplaced;
    std::shared_ptr<CompartmentContentsStream> _expandedContents;
    QMetaObject::Connection _linkedConnection;
    QMetaObject::Connection _expandedConnection;
    std::shared_ptr<CompartmentContentsStream> _linkedContents;
    std::shared_ptr<CoverColorBackfillRun> _backfill;
    std::optional<ShelfWithStats> _shelf;
    bool _opened = false;
    CompartmentListModel *_compartments;
    LocationMenuModel *_locationMenu;
    QString _expanded;
    bool _linkScrollPending = false;
    bool _hasUnplaced = false;
};

} // namespace quorvale
