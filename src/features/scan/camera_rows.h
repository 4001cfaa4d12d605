#pragma once

#include "app/components/gadget_list_model.h"

#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

namespace quorvale {

// A camera the cover camera can switch to.
struct CameraRow {
    Q_GADGET
    Q_PROPERTY(QString cameraId MEMBER cameraId)
    Q_PROPERTY(QString name MEMBER name)

public:
    QString cameraId;
    QString name;

    bool operator==(const CameraRow &) const = default;
};

// The cameras the cover camera can switch to, known by their id.
class CameraRows : public quorvale::GadgetListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit CameraRows(QObject *parent = nullptr);

    // Shows the (id, name) pairs; false when they are the ones shown already.
    bool show(const QList<std::pair<QString, QString>> &cameras);
    // The name of the camera of that id, if listed.
    std::optional<QString> nameOf(const QString &cameraId) const;
};

} // namespace quorvale
