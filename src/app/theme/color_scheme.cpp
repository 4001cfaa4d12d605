/*
 * Holds the two fixed colour schemes, each built on first use and shared by reference from then
 * on.
 */
#include "app/theme/color_scheme.h"

namespace quorvale {
namespace {
// The value reads 0xAARRGGBB, and fromRgba keeps its alpha: 0xFFE8603C is opaque with red 232,
// green 96 and blue 60.
QColor argb(QRgb value)
{
    return QColor::fromRgba(value);
}
} // namespace

const ColorScheme &ColorScheme::light()
{
    // Values go to the fields by position, one row per declaration in ColorScheme. Two swapped
    // entries would still compile and only show as wrong colours.
    static const ColorScheme scheme{
        argb(0xFFE8603C), argb(0xFFFFFFFF), argb(0xFFFFE2D8), argb(0xFF5A1A06),
        argb(0xFF3D3D45), argb(0xFFFFFFFF), argb(0xFFE9E7E2), argb(0xFF1C1C1F),
        argb(0xFF3A7BD5), argb(0xFFFFFFFF),
        argb(0xFFD64545), argb(0xFFFFFFFF),
        argb(0xFFFCE1DE), argb(0xFF5C1010),
        argb(0xFFFBFAF8), argb(0xFF17171A),
        argb(0xFFFFFFFF), argb(0xFFF6F5F2), argb(0xFFF1F0EC), argb(0xFFEBE9E4), argb(0xFFE4E2DC),
        argb(0xFF65656D),
        argb(0xFFD5D3CC), argb(0xFFE6E4DE),
        argb(0xFF000000),
        argb(0xFF232327), argb(0xFFF2F2F2),
        argb(0xFFD8E6FA), argb(0xFF0B2A55),
    };
    return scheme;
}

const ColorScheme &ColorScheme::dark()
{
    // Same order as the light scheme. Here the surface containers grow lighter from lowest to
    // highest, while in the light one they grow darker.
    static const ColorScheme scheme{
        argb(0xFFFF7A55), argb(0xFF2A0D03), argb(0xFF4A1E10), argb(0xFFFFD9CC),
        argb(0xFFC9C9D1), argb(0xFF1B1B1F), argb(0xFF2A2A30), argb(0xFFE8E8EE),
        argb(0xFF6FA2F0), argb(0xFF061A36),
        argb(0xFFFF6B6B), argb(0xFF2B0000),
        argb(0xFF5C1717), argb(0xFFFFDAD6),
        argb(0xFF0E0E10), argb(0xFFF1F1F3),
        argb(0xFF09090A), argb(0xFF141417), argb(0xFF18181C), argb(0xFF1F1F24), argb(0xFF27272D),
        argb(0xFF9D9DA6),
        argb(0xFF34343B), argb(0xFF26262C),
        argb(0xFF000000),
        argb(0xFFEDEDEF), argb(0xFF17171A),
        argb(0xFF1D3A63), argb(0xFFD8E6FA),
    };
    return scheme;
}

} // namespace quorvale
