#include "features/scan/camera_rows.h"

namespace quorvale {

bool CameraRows::show(const QList<std::pair<QString, QString>> &cameras)
{
    if (cameras == _cameras)
        return false;
    const bool resized = cameras.size() != _cameras.size();
    beginResetModel();
    _cameras = cameras;
    endResetModel();
    if (resized)
        emit countChanged();
    return true;
}

int CameraRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_cameras.size());
}

QVariant CameraRows::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto &[id, name] = _cameras.at(index.row());
    switch (role) {
    case CameraIdRole:
        return id;
    case NameRole:
        return name;
    default:
        return {};
    }
}

QHash<int, QByteArray> CameraRows::roleNames() const
{
    return {{CameraIdRole, "cameraId"}, {NameRole, "name"}};
}

} // namespace quorvale
