/*
 * Keeps a table of named JavaScript functions in one instance shared by C++ and QML. Offering or
 * withdrawing a name raises the revision and signals it, so bindings that read the revision look
 * the name up again.
 */
#include "app/components/entry_points.h"

#include <QJSEngine>

namespace quorvale {

EntryPoints *EntryPoints::instance()
{
    static EntryPoints *points = new EntryPoints;
    return points;
}

EntryPoints *EntryPoints::create(QQmlEngine *, QJSEngine *)
{
    EntryPoints *points = instance();
    // Without this the QML engine could take ownership and delete the shared instance.
    QJSEngine::setObjectOwnership(points, QJSEngine::CppOwnership);
    return points;
}

void EntryPoints::offer(const QString &name, const QJSValue &handler)
{
    if (!handler.isCallable())
        return withdraw(name);
    // Offering a name again replaces its earlier function.
    _handlers.insert(name, handler);
    ++_revision;
    emit revisionChanged();
}

void EntryPoints::withdraw(const QString &name)
{
    // An unknown name changes nothing, so no binding is woken.
    if (_handlers.remove(name) == 0)
        return;
    ++_revision;
    emit revisionChanged();
}

bool EntryPoints::has(const QString &name) const
{
    return _handlers.contains(name);
}

QJSValue EntryPoints::handler(const QString &name) const
{
    return _handlers.value(name);
}

} // namespace quorvale
