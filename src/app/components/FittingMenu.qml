import QtQuick
import QtQuick.Controls

// A menu as wide as its widest item, so no entry is cut in any language (the style's menus keep
// one fixed width and elide what does not fit).
Menu {
    id: menu

    readonly property real widestItem: {
        let widest = 0
        for (let i = 0; i < count; ++i) {
            const entry = itemAt(i)
            if (entry)
                widest = Math.max(widest, entry.implicitWidth)
        }
        return widest
    }

    width: Math.max(implicitWidth, widestItem + leftPadding + rightPadding)
}
