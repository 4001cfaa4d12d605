/*
 * Holds four corner points as eight fractions next to the starting set that reset() restores;
 * dragBy() moves a point only between beginDrag() and endDrag().
 */
#include "features/scan/corner_editor_model.h"

#include <algorithm>

namespace quorvale {

void CornerEditorModel::setStartValues(const QList<double> &values)
{
    QList<double> start = values;
    if (start.size() != 8)
        start = {0, 0, 1, 0, 1, 1, 0, 1};
    _start = start;
    _points = start;
    emit pointsChanged();
}

void CornerEditorModel::beginDrag(int corner)
{
    if (corner < 0 || corner > 3)
        return;
    _dragged = corner;
    emit draggedChanged();
}

void CornerEditorModel::dragBy(double dx, double dy)
{
    if (_dragged < 0 || _points.size() != 8)
        return;
    QList<double> next = _points;
    // Corner n has x at 2n and y at 2n + 1, so corner 2 uses entries 4 and 5; moving 0.9 by 0.3
    // stops at 1.0.
    next[2 * _dragged] = std::clamp(next[2 * _dragged] + dx, 0.0, 1.0);
    next[2 * _dragged + 1] = std::clamp(next[2 * _dragged + 1] + dy, 0.0, 1.0);
    _points = next;
    emit pointsChanged();
}

void CornerEditorModel::endDrag()
{
    _dragged = -1;
    emit draggedChanged();
}

void CornerEditorModel::reset()
{
    _points = _start;
    emit pointsChanged();
}

} // namespace quorvale
