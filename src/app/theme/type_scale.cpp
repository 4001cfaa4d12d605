/*
 * Derives a set of text styles from one base font and one factor. Only the family list is taken
 * from the base font; sizes and weights are the fixed figures in on(). standard() sends the
 * application's font down the same path with a factor of 1.
 */
#include "app/theme/type_scale.h"

#include <QGuiApplication>

#include <cmath>

namespace quorvale {
namespace {

QFont style(const QFont &base, double pixels, int weight, double scale)
{
    QFont font(base.families().isEmpty() ? QStringList{base.family()} : base.families());
    // QFont refuses a pixel size of zero or less, so the rounded size is held at 1 or more; 11 at
    // a scale of 1.3 gives 14.3 and ends as 14.
    font.setPixelSize(std::max(1, int(std::lround(pixels * scale))));
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace

TypeScale TypeScale::on(const QFont &base, double scale)
{
    TypeScale type;
    type.scale = scale;
    type.titleLarge = style(base, 22, QFont::Normal, scale);
    type.titleMedium = style(base, 16, QFont::Medium, scale);
    type.titleSmall = style(base, 14, QFont::Medium, scale);
    type.bodyLarge = style(base, 16, QFont::Normal, scale);
    type.bodyMedium = style(base, 14, QFont::Normal, scale);
    type.bodySmall = style(base, 12, QFont::Normal, scale);
    type.labelLarge = style(base, 14, QFont::Medium, scale);
    type.labelMedium = style(base, 12, QFont::Medium, scale);
    type.labelSmall = style(base, 11, QFont::Medium, scale);
    return type;
}

TypeScale TypeScale::standard()
{
    // The desktop has no text scale of its own beyond its font; the styles keep their sizes.
    return on(qApp ? QGuiApplication::font() : QFont(), 1.0);
}

} // namespace quorvale
