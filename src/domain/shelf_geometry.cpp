/*
 * Works out how much shelf space an edition takes and how much a compartment holds. ItemSize::of
 * gives an edition's measurements, placesOf divides its thickness by that of a reference item, and
 * estimateCapacity divides the compartment's width by the same kind of reference, so places and
 * capacities can be compared. The text helpers translate between the millimetres used here and the
 * centimetres people read and type.
 */
#include "domain/shelf_geometry.h"

#include "core/numbers.h"
#include "domain/enumeration_labels.h"
#include "l10n/app_localizations.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace quorvale {

namespace {

// Mixed compartments take the default branch and are measured in LPs.
const ItemSize &referenceOf(CompartmentMedia media)
{
    switch (media) {
    case CompartmentMedia::ep:
        return kEpSize;
    case CompartmentMedia::cd:
        return kCdSize;
    default:
        return kLpSize;
    }
}

// The limits fall between the heights ItemSize::of produces: 125 to 140 counts as a CD, 180 as an
// EP, 260 and above as an LP.
const ItemSize &referenceByHeight(double height)
{
    if (height > 200)
        return kLpSize;
    return height > 145 ? kEpSize : kCdSize;
}

// Unit named in the warnings, which differs from the medium's own unit for ep and mixed.
QString warningUnit(CompartmentMedia media, const AppLocalizations &l10n)
{
    switch (media) {
    case CompartmentMedia::ep:
        return l10n.appUnitSingles();
    case CompartmentMedia::cd:
        return l10n.appUnitCds();
    default:
        return l10n.appUnitLps();
    }
}

QString kindWord(CompartmentMedia media, const AppLocalizations &l10n)
{
    switch (media) {
    case CompartmentMedia::ep:
        return l10n.appUnitSingle();
    case CompartmentMedia::cd:
        return QStringLiteral("CD");
    default:
        return QStringLiteral("LP");
    }
}

// Height is tested before depth, so a compartment failing both gets only the height warning. An
// unknown measurement raises none.
std::optional<QString> capacityWarning(std::optional<int> height, std::optional<int> depth, CompartmentMedia media,
                                       const AppLocalizations &l10n)
{
    const ItemSize &ref = referenceOf(media);
    if (height && *height < ref.height)
        return l10n.appCapacityTooLow(warningUnit(media, l10n), formatCm(ref.height, l10n));
    // Tolerates 20 mm of overhang: for LPs a depth of 295 passes and 294 warns, though the text
    // names the full 31.5 cm.
    if (depth && *depth < ref.depth - 20)
        return l10n.appCapacityTooShallow(warningUnit(media, l10n), formatCm(ref.depth, l10n));
    return std::nullopt;
}

} // namespace

ItemSize ItemSize::of(MediaType media, ReleaseFormat format, int discCount)
{
    // A disc count of zero or less is treated as one disc.
    const int n = discCount > 1 ? discCount : 1;
    // Boxes are taken to be at least four discs thick, so a vinyl box with one disc still measures
    // 4.0 * 4 + 6 = 22 mm.
    const int k = std::max(n, 4);
    if (media == MediaType::cd) {
        if (format == ReleaseFormat::cdSingle)
            return {7.0, 125, 142};
        if (format == ReleaseFormat::cdBox)
            return {7.0 * k + 8, 140, 150};
        // The first disc counts as a full case and each further one adds 7 mm: a double CD is 17.4
        // mm.
        return {10.4 + 7.0 * (n - 1), 125, 142};
    }
    if (isEpGroup(format))
        return {3.0 * n, 180, 180};
    if (format == ReleaseFormat::inch10)
        return {4.0 * n, 260, 260};
    if (format == ReleaseFormat::vinylBox)
        return {4.0 * k + 6, 320, 320};
    return {4.0 * n, 315, 315};
}

double placesOf(const ItemSize &size, std::optional<CompartmentMedia> media)
{
    const ItemSize &ref = media ? referenceOf(*media) : referenceByHeight(size.height);
    // The same item takes different places by compartment: a single CD is 1.0 among CDs but 10.4 /
    // 4.0 = 2.6 in a mixed one.
    return size.thickness / ref.thickness;
}

bool fitsCompartment(MediaType mediaType, ReleaseFormat format, std::optional<CompartmentMedia> media)
{
    if (!media)
        return true;
    switch (*media) {
    case CompartmentMedia::lp:
        return mediaType == MediaType::vinyl && !isEpGroup(format);
    case CompartmentMedia::ep:
        return mediaType == MediaType::vinyl && isEpGroup(format);
    case CompartmentMedia::cd:
        return mediaType == MediaType::cd;
    case CompartmentMedia::mixed:
        break;
    }
    return true;
}

std::optional<CapacityEstimate> estimateCapacity(std::optional<int> widthMm, std::optional<int> heightMm,
                                                 std::optional<int> depthMm, CompartmentMedia media,
                                                 const AppLocalizations &l10n)
{
    if (!widthMm || *widthMm <= 0)
        return std::nullopt;
    const ItemSize &ref = referenceOf(media);
    int layers = 1;
    // Each layer needs 2 mm of clearance: 260 mm holds two layers of CDs, as 260 / 127 is just
    // above 2. At least one layer is kept, so a compartment that is too low still gets a count,
    // together with the warning.
    if ((media == CompartmentMedia::cd || media == CompartmentMedia::ep) && heightMm)
        layers = std::max(1, int(std::floor(*heightMm / (ref.height + 2))));
    // A partly fitting item is dropped: 330 mm holds 82 LPs, not 82.5.
    const int perLayer = int(std::floor(*widthMm / ref.thickness));
    const int count = perLayer * layers;

    const QString width = formatCm(*widthMm, l10n);
    const QString thickness = formatCm(ref.thickness, l10n);
    const QString unit = unitIn(media, l10n);
    const QString explanation =
        layers < 2 ? l10n.appCapacityExplanation(width, thickness, kindWord(media, l10n), count, unit)
                   : l10n.appCapacityExplanationLayers(width, thickness, kindWord(media, l10n), layers, count, unit);
    return CapacityEstimate{count, explanation, capacityWarning(heightMm, depthMm, media, l10n)};
}

QString formatCm(double millimetres, const AppLocalizations &l10n)
{
    static const QRegularExpression trailingZeros(QStringLiteral("\\.?0+$"));
    // Fixed decimals guarantee a point in the text, so the pattern strips only decimal zeros: 800
    // mm goes from "80.00" to "80", not to "8".
    QString text = QString::number(millimetres / 10.0, 'f', 2);
    const auto match = trailingZeros.match(text);
    if (match.hasMatch())
        text.remove(match.capturedStart(), match.capturedLength());
    // Comes last because the pattern above expects a point, not the language's own sign.
    return text.replace(u'.', QLocale(l10n.localeName()).decimalPoint());
}

std::optional<int> parseCm(const QString &text)
{
    QString s = text.trimmed().toLower();
    s.remove(QStringLiteral("cm"));
    // Trims again because removing the unit can leave a space behind: "31,5 cm" ends up as "31.5".
    s = s.trimmed().replace(u',', u'.');
    if (s.isEmpty())
        return std::nullopt;
    const auto value = readDecimalNumber(s);
    if (!value || !(*value > 0) || *value > 1000)
        return std::nullopt;
    // Rounds to the nearest millimetre, so 31.46 cm becomes 315. The limit above keeps the result
    // within 10000.
    return int(std::round(*value * 10));
}

} // namespace quorvale
