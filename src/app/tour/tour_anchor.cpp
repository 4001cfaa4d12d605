/*
 * Keeps a process-wide map from names to live items and answers where a named item lies in its
 * window. An item enters the map once QML has completed it, moves when its name changes and leaves
 * on destruction. The map holds guarded pointers, so it does not keep items alive.
 */
#include "app/tour/tour_anchor.h"

#include <QHash>
#include <QPointer>

namespace quorvale {
namespace {

QHash<QString, QPointer<TourAnchor>> &registry()
{
    static QHash<QString, QPointer<TourAnchor>> anchors;
    return anchors;
}

} // namespace

TourAnchor::TourAnchor(QQuickItem *parent) : QQuickItem(parent) {}

TourAnchor::~TourAnchor()
{
    // The guarded pointer is cleared only in the QObject base destructor, which runs later, so the
    // entry still compares equal to this here.
    unregisterSelf();
}

void TourAnchor::setName(const QString &name)
{
    if (_name == name)
        return;
    unregisterSelf();
    _name = name;
    // Before completion the name is only stored; componentComplete() then registers it.
    if (_mounted)
        registerSelf();
    emit nameChanged();
}

void TourAnchor::componentComplete()
{
    QQuickItem::componentComplete();
    _mounted = true;
    registerSelf();
}

void TourAnchor::registerSelf()
{
    if (!_name.isEmpty())
        registry().insert(_name, this);
}

void TourAnchor::unregisterSelf()
{
    // A newer anchor of the same name stays registered.
    auto it = registry().find(_name);
    if (it != registry().end() && it.value() == this)
        registry().erase(it);
}

std::optional<QRectF> TourAnchor::rectOf(const QString &name)
{
    const QPointer<TourAnchor> anchor = registry().value(name);
    if (!anchor || !anchor->window() || !anchor->isVisible() || anchor->width() <= 0 || anchor->height() <= 0)
        return std::nullopt;
    return anchor->mapRectToScene(QRectF(0, 0, anchor->width(), anchor->height()));
}

QVariant TourAnchor::rectFor(const QString &name)
{
    const auto rect = rectOf(name);
    return rect ? QVariant(*rect) : QVariant();
}

} // namespace quorvale
