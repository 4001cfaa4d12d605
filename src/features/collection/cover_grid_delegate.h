#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

struct TypeScale;

// The regular layout of one cover grid: how many columns, how wide and high each tile is and
// where the next row and column start.
struct CoverGridLayout {
    Q_GADGET
    QML_VALUE_TYPE(coverGridLayout)
    Q_PROPERTY(int columns MEMBER columns)
    Q_PROPERTY(double tileWidth MEMBER tileWidth)
    Q_PROPERTY(double tileHeight MEMBER tileHeight)
    Q_PROPERTY(double rowStride MEMBER rowStride)
    Q_PROPERTY(double columnStride MEMBER columnStride)

public:
    int columns = 1;
    double tileWidth = 0;
    double tileHeight = 0;
    double rowStride = 0;
    double columnStride = 0;
    bool reversed = false; // the columns run from the right

    bool operator==(const CoverGridLayout &) const = default;
};

// The cover grid's layout rule: as many columns as keep tiles at most 190 wide, a square cover
// over a text area of a measured height, fixed gaps. Computed again only when the text area's
// height changes.
class CoverGridDelegate {
public:
    static constexpr double maxTileWidth = 190;
    static constexpr double rowGap = 18;
    static constexpr double columnGap = 16;

    explicit CoverGridDelegate(double textExtent) : _textExtent(textExtent) {}

    double textExtent() const { return _textExtent; }
    CoverGridLayout getLayout(double crossAxisExtent, bool crossAxisReversed = false) const;
    bool shouldRelayout(const CoverGridDelegate &old) const { return old._textExtent != _textExtent; }

private:
    double _textExtent;
};

// The height of the grid tile's text area (title, artist and media line with their gaps) in the
// given styles: four one-line layouts of a sample that reaches as high and low as Latin and CJK
// glyphs do.
struct CollectionGridTileText {
    static double textExtent(const TypeScale &type);
};

} // namespace quorvale
