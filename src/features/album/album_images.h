#pragma once

#include "data/db/tables.h"
#include "domain/enumerations.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quorvale {

// An edition's images as the page shows them: front, back, disc label, other (an unknown kind
// counts as other), then by sort order.
QList<ImageRow> sortedImages(QList<ImageRow> images);

// Whether a dropped or picked path names a picture by its extension.
bool isImagePath(const QString &path);
// The paths of a drop that name pictures, in drop order.
QStringList imagePaths(const QStringList &paths);

// The kinds new files take, in order, given the images the edition shows now (its own and its
// release's): without a front the first becomes the front and the second the back; everything
// else is other.
QList<ImageKind> kindsForNewImages(const QList<ImageRow> &existing, int count);

} // namespace quorvale
