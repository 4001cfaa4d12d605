#pragma once

#include <QImage>
#include <QSizeF>

#include <functional>

class QQuickItem;
class QSGNode;

namespace quorvale {

// A transparent picture of `size` logical pixels at `scale` device pixels each, to draw an item's
// look on once.
QImage blankPicture(QSizeF size, double scale);

// The scene graph node of an item that shows a picture drawn once instead of painting each frame:
// `old` is kept while it shows the current picture; when `stale`, or when there is none, a new node
// takes the picture `draw` gives (a node owns its texture, so the previous one goes with it).
QSGNode *pictureNode(QQuickItem &item, QSGNode *old, bool stale, const std::function<QImage()> &draw);

} // namespace quorvale
