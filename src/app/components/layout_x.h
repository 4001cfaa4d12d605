#pragma once

namespace quorvale {

// Window-width breakpoints every screen lays itself out by: a wide window gets the sidebar,
// a narrow one the bottom bar, and page padding grows with the width.
class LayoutX {
public:
    static constexpr double wideWidth = 700;
    static constexpr double roomyWidth = 1100;

    [[nodiscard]] static bool isWide(double width) { return width >= wideWidth; }
    [[nodiscard]] static double pagePadding(double width)
    {
        if (width >= roomyWidth)
            return 32;
        return width >= wideWidth ? 24 : 16;
    }
};

} // namespace quorvale
