/*
 * Passes the current providers to the subclass when they are new or null, and signals changed on
 * each call.
 */
#include "features/shelves/shelf_screen_base.h"

#include "app/providers/providers.h"

namespace quorvale {

ShelfScreenBase::ShelfScreenBase(QObject *parent) : AppBoundModel(parent) {}

void ShelfScreenBase::bind()
{
    Providers *current = providers();
    if (current != _bound || !current) {
        _bound = current;
        bind(current);
    }
    emit changed();
}

} // namespace quorvale
