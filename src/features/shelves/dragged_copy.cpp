/*
 * Replaces all drag fields before one changed(), storing a missing source as an empty string that
 * source() reads back as none.
 */
#include "features/shelves/dragged_copy.h"

namespace quorvale {

void DraggedCopy::set(const QString &mainCopyId, const QString &mainTitle, const std::optional<QString> &source,
                      const QStringList &selection)
{
    _mainCopyId = mainCopyId;
    _mainTitle = mainTitle;
    _source = source.value_or(QString());
    _selection = selection;
    emit changed();
}

} // namespace quorvale
