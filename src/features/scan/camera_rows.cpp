/*
 * Keeps the list of cameras for the view, replacing its rows only when the given pairs differ from
 * those shown.
 */
#include "features/scan/camera_rows.h"

namespace quorvale {

CameraRows::CameraRows(QObject *parent) : GadgetListModel(CameraRow::staticMetaObject, "cameraId", parent) {}

bool CameraRows::show(const QList<std::pair<QString, QString>> &cameras)
{
    QList<CameraRow> rows;
    rows.reserve(cameras.size());
    for (const auto &[id, name] : cameras)
        rows.append(CameraRow{id, name});
    // Rows are compared by position, so a new order counts as a change. The loop runs only for
    // equal counts, which keeps at(i) in range.
    bool same = rows.size() == count();
    for (qsizetype i = 0; same && i < rows.size(); ++i)
        same = rowValues().at(i).value<CameraRow>() == rows.at(i);
    if (same)
        return false;
    setRows(rows);
    return true;
}

std::optional<QString> CameraRows::nameOf(const QString &cameraId) const
{
    const CameraRow *row = find<CameraRow>(cameraId);
    return row ? std::optional<QString>(row->name) : std::nullopt;
}

} // namespace quorvale
