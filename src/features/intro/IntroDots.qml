pragma ComponentBehavior: Bound
import QtQuick
import Quorvale

// The page indicator: one rounded bar per page, the current one long and in the primary colour.
Row {
    id: dots
    property int current: 0
    property int count: 5

    Accessible.role: Accessible.Indicator
    Accessible.name: L10n.msg.introPage(current + 1, count)

    Repeater {
        model: dots.count
        delegate: Item {
            id: dot
            required property int index
            width: bar.width + 6
            height: 7
            Rectangle {
                id: bar
                x: 3
                height: 7
                radius: 4
                width: dot.index === dots.current ? 18 : 7
                color: dot.index === dots.current ? Theme.colors.primary : Theme.colors.outlineVariant
                Behavior on width { NumberAnimation { duration: 200 } }
                Behavior on color { ColorAnimation { duration: 200 } }
            }
        }
    }
}
