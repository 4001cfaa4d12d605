/*
 * Holds a compartment's measurements and capacity as the text being edited, and parses them only
 * when a spec or an estimate is asked for. The setters signal only real changes. The estimate is
 * derived anew from the current texts and medium on each request, and feeds the hint as well as
 * recompute, which writes its count into the capacity field.
 */
#include "features/shelves/spec_controller.h"

#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"

namespace quorvale {

namespace {

QString centimetres(const std::optional<qint64> &millimetres)
{
    return millimetres ? formatCm(double(*millimetres)) : QString();
}

std::optional<int> wholeNumber(const QString &text)
{
    // Blank text, fractions such as 12.5 and numbers too large for an int give no value, while "
    // 40 " gives 40.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

SpecController::SpecController(const Options &options, QObject *parent)
    : QObject(parent), _id(options.id), _name(options.name)
{
    if (const auto &row = options.from) {
        _width = centimetres(row->widthMm);
        _height = centimetres(row->heightMm);
        _depth = centimetres(row->depthMm);
        _capacity = row->capacity ? QString::number(*row->capacity) : QString();
    }
    // A stored medium whose name isn't recognized is treated like a missing one: the suggested
    // medium is next, then lp.
    const std::optional<CompartmentMedia> stored =
        options.from && options.from->media ? enumByName<CompartmentMedia>(*options.from->media) : std::nullopt;
    _media = stored.value_or(options.suggested.value_or(CompartmentMedia::lp));
}

void SpecController::setText(QString &field, const QString &text)
{
    if (field == text)
        return;
    field = text;
    emit changed();
}

void SpecController::setWidth(const QString &text)
{
    setText(_width, text);
}

void SpecController::setHeight(const QString &text)
{
    setText(_height, text);
}

void SpecController::setDepth(const QString &text)
{
    setText(_depth, text);
}

void SpecController::setCapacity(const QString &text)
{
    setText(_capacity, text);
}

void SpecController::setMedia(CompartmentMedia media)
{
    if (_media == media)
        return;
    _media = media;
    emit changed();
}

void SpecController::setMediaIndex(int index)
{
    // Rejects values such as -1, which a selector without a choice reports. The cast relies on the
    // enumerators counting up from 0 without gaps.
    if (index >= 0 && index < int(enumCount<CompartmentMedia>()))
        setMedia(CompartmentMedia(index));
}

void SpecController::setLinked(bool linked)
{
    if (_linked == linked)
        return;
    _linked = linked;
    emit changed();
}

CompartmentSpec SpecController::spec() const
{
    return {parseCm(_width), parseCm(_height), parseCm(_depth), _media, wholeNumber(_capacity)};
}

std::optional<CapacityEstimate> SpecController::estimate() const
{
    return estimateCapacity(parseCm(_width), parseCm(_height), parseCm(_depth), _media);
}

void SpecController::recompute()
{
    // Replaces a capacity typed by hand, but leaves it alone when the measurements allow no
    // estimate.
    if (const std::optional<CapacityEstimate> estimated = estimate())
        setCapacity(QString::number(estimated->count));
}

void SpecController::copyFrom(const SpecController &other)
{
    // Must be compared before the assignments, after which both would be equal. Assigning directly
    // gives one signal for all five fields, and none for equal ones, so two controllers copying
    // from each other come to rest. Id, name and the linked flag stay.
    const bool differs = !sameAs(other);
    _width = other._width;
    _height = other._height;
    _depth = other._depth;
    _capacity = other._capacity;
    _media = other._media;
    if (differs)
        emit changed();
}

bool SpecController::sameAs(const SpecController &other) const
{
    // Compares the texts as typed, so 30 and 30.0 count as different.
    return _width == other._width && _height == other._height && _depth == other._depth
        && _capacity == other._capacity && _media == other._media;
}

QString SpecController::hint() const
{
    const std::optional<CapacityEstimate> estimated = estimate();
    if (!estimated)
        return {};
    QString text = currentL10n().compartmentComputed(estimated->explanation);
    if (estimated->warning)
        text += QStringLiteral(" · ") + *estimated->warning;
    return text;
}

bool SpecController::hintIsWarning() const
{
    const std::optional<CapacityEstimate> estimated = estimate();
    return estimated && estimated->warning;
}

} // namespace quorvale
