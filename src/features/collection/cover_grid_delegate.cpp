/*
 * Works out the regular grid of cover tiles from the available width and a text height measured
 * once from the fonts. `CollectionGridTileText` supplies that height, and `CoverGridDelegate` adds
 * it to the square cover.
 */
#include "features/collection/cover_grid_delegate.h"

#include "app/theme/type_scale.h"

#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace quorvale {

namespace {

// An accented capital, letters with descenders and a CJK character.
const QString kSample = QStringLiteral(u"Ágy漢");

double lineHeight(const QFont &font)
{
    QTextLayout layout(kSample, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough that the sample stays on one line, whose height is all that is needed.
    line.setLineWidth(1e6);
    layout.endLayout();
    return line.height();
}

} // namespace

CoverGridLayout CoverGridDelegate::getLayout(double crossAxisExtent, bool crossAxisReversed) const
{
    const double width = std::max(0.0, crossAxisExtent);
    CoverGridLayout layout;
    // A column counts as 206, tile plus gap. A width of 500 gives ceil(2.43) = 3 columns, 468
    // usable after two gaps and tiles of 156. Zero width still gives one column, so the division
    // below holds.
    layout.columns = std::max(1, int(std::ceil(width / (maxTileWidth + columnGap))));
    const double usable = std::max(0.0, width - (layout.columns - 1) * columnGap);
    layout.tileWidth = usable / layout.columns;
    layout.tileHeight = std::ceil(_textExtent) + layout.tileWidth + 1;
    layout.rowStride = layout.tileHeight + rowGap;
    layout.columnStride = layout.tileWidth + columnGap;
    layout.reversed = crossAxisReversed;
    return layout;
}

double CollectionGridTileText::textExtent(const TypeScale &type)
{
    QFont badgeLabel = type.labelSmall;
    badgeLabel.setWeight(QFont::DemiBold);
    const double badge = std::max(lineHeight(badgeLabel), 11.0) + 4;
    // The media line is as high as the taller of badge and plain label.
    const double mediaLine = std::max(badge, lineHeight(type.labelSmall));
    return lineHeight(type.titleSmall) + 7 + lineHeight(type.bodySmall) + 4 + mediaLine;
}

} // namespace quorvale
