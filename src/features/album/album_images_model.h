#pragma once

#include "app/components/gadget_list_model.h"

#include <QCoroTask>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

class AlbumDetailModel;

// The album page's images in the order they are shown, each known by its id, and what adds
// (picked, dropped, photographed), marks and deletes them.
class AlbumImagesModel : public quorvale::GadgetListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The album page makes its images section.")

public:
    explicit AlbumImagesModel(AlbumDetailModel &page);

    // Picked, dropped (only local pictures are kept) or taken with the camera.
    Q_INVOKABLE void pickImages();
    Q_INVOKABLE void dropUrls(const QList<QUrl> &urls);
    Q_INVOKABLE void addImages(const QStringList &paths);
    Q_INVOKABLE void takePhoto();
    Q_INVOKABLE void useAsCover(const QString &imageId);
    Q_INVOKABLE void markImage(const QString &imageId, const QString &kind);
    Q_INVOKABLE void deleteImage(const QString &imageId);
    // The kinds an image can be marked as: every kind but its own, with their labels.
    Q_INVOKABLE QVariantList markChoices(const QString &kind) const;

private:
    void update();
    QCoro::Task<void> ingest(QStringList paths);
    QCoro::Task<void> pickAndIngest();
    QCoro::Task<void> photoAndIngest();

    AlbumDetailModel &_page;
};

} // namespace quorvale
