#pragma once

#include "app/components/gadget_list_model.h"
#include "data/repositories/edition_detail.h"
#include "features/shelves/location_menu.h"

#include <QtQml/qqmlregistration.h>

namespace quorvale {

class AlbumDetailModel;

// The album page's copies, one card each and known by its id, with what moves them between
// places, the draft a new copy starts from and the album's other pressings.
class AlbumCopiesModel : public quorvale::GadgetListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The album page makes its copies section.")
    Q_PROPERTY(quorvale::GadgetListModel *otherPressings READ otherPressings CONSTANT)
    Q_PROPERTY(bool shelvesHaveCompartments READ shelvesHaveCompartments NOTIFY shelvesChanged)
    Q_PROPERTY(quorvale::LocationMenuModel *locationMenu READ locationMenu CONSTANT)

public:
    explicit AlbumCopiesModel(AlbumDetailModel &page);

    GadgetListModel *otherPressings() { return &_otherPressings; }
    bool shelvesHaveCompartments() const;
    LocationMenuModel *locationMenu() { return &_locationMenu; }

    Q_INVOKABLE QVariantMap newCopyDraft() const;
    Q_INVOKABLE void addCopy(const QVariantMap &draft);
    Q_INVOKABLE void prepareLocationMenu(const QString &copyId);
    Q_INVOKABLE void sendCopyTo(const QString &copyId, const QString &compartmentId);
    Q_INVOKABLE void clearCopyLocation(const QString &copyId);
    Q_INVOKABLE void placeCopy(const QString &copyId, const QVariant &compartmentId, const QVariant &position);

signals:
    void shelvesChanged();

private:
    void update();
    const CopyWithLocation *copyOf(const QString &copyId) const;

    AlbumDetailModel &_page;
    GadgetListModel _otherPressings;
    LocationMenuModel _locationMenu;
};

} // namespace quorvale
