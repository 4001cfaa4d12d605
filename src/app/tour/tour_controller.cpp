/*
 * Drives the tour as an index into tourSteps(), with -1 while it is not running. A step is
 * resolved to a rectangle at the moment of asking, through a replaceable finder that defaults to
 * TourAnchor::rectOf(). The overlay reads view() and reports back through afterFrame(), which
 * either moves past a step without a rectangle or tells the overlay that the rectangle changed.
 */
#include "app/tour/tour_controller.h"

#include "app/tour/tour_anchor.h"
#include "app/tour/tour_card_layout.h"

namespace quorvale {

TourController::TourController(QObject *parent)
    : QObject(parent), _finder([](const QString &anchor) { return TourAnchor::rectOf(anchor); })
{
}

void TourController::setIndex(int index)
{
    // Ending resets the direction, so the next tour skips forward even if this one was left while
    // going back.
    if (index < 0)
        _forward = true;
    if (_index == index)
        return;
    _index = index;
    emit indexChanged();
}

void TourController::start()
{
    setIndex(0);
}

void TourController::next()
{
    // Moving on from the last step gives -1, which ends the tour.
    if (_index >= 0)
        setIndex(_index + 1 < stepCount() ? _index + 1 : -1);
}

void TourController::back()
{
    if (_index > 0)
        setIndex(_index - 1);
}

void TourController::end()
{
    setIndex(-1);
}

void TourController::goNext()
{
    _forward = true;
    next();
}

void TourController::goBack()
{
    _forward = false;
    back();
}

std::optional<TourController::Target> TourController::target(int step) const
{
    if (step < 0 || step >= stepCount())
        return std::nullopt;
    const TourStep &tourStep = tourSteps().at(step);
    // Tested before the anchors, because this step also accepts "scan", which can be on screen
    // without store mode.
    if (tourStep.id == QLatin1String("store") && !_storeModeAvailable)
        return std::nullopt;
    for (const QString &anchor : tourStep.anchors) {
        if (const auto rect = _finder(anchor))
            return Target{anchor, *rect};
    }
    return std::nullopt;
}

QList<int> TourController::visibleSteps() const
{
    QList<int> steps;
    for (int i = 0; i < stepCount(); ++i) {
        if (target(i))
            steps << i;
    }
    return steps;
}

QVariantMap TourController::view() const
{
    const auto found = target(_index);
    if (!found)
        return {};
    const TourStep &step = tourSteps().at(_index);
    const QList<int> visible = visibleSteps();
    const int position = int(visible.indexOf(_index));
    return {{QStringLiteral("index"), _index},
            {QStringLiteral("id"), step.id},
            {QStringLiteral("titleKey"), step.titleKey},
            {QStringLiteral("textKey"), step.textKeyFor(found->anchor)},
            {QStringLiteral("anchor"), found->anchor},
            {QStringLiteral("rect"), found->rect},
            {QStringLiteral("position"), position},
            {QStringLiteral("count"), int(visible.size())},
            {QStringLiteral("first"), position < 1},
            {QStringLiteral("last"), _index == stepCount() - 1}};
}

bool TourController::afterFrame(int builtIndex, const QVariant &lastRect)
{
    // A frame built for an earlier index says nothing about the current step and must not cause a
    // second skip.
    if (builtIndex != _index || _index < 0)
        return false;
    const auto found = target(_index);
    if (!found) {
        // Going back from 3 with step 2 hidden continues to 1. At step 0 back() would do nothing
        // and leave the tour on a step without a target, so the move goes forward there.
        if (!_forward && _index != 0)
            back();
        else
            next();
        return false;
    }
    return !lastRect.isValid() || lastRect.toRectF() != found->rect;
}

} // namespace quorvale

namespace quorvale {

QSizeF TourController::maxCardSize(QSizeF window)
{
    return TourCardLayout::maxCardSize(window);
}

QPointF TourController::cardPosition(QSizeF window, QSizeF card, QRectF hole)
{
    return TourCardLayout::position(window, card, hole);
}

} // namespace quorvale
