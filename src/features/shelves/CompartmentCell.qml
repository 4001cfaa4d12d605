import QtQuick
import QtQuick.Controls
import Quorvale

// One compartment in a shelf drawing: its spines, its name and its fill; tapping anywhere in it
// reports it. Selected, it is tinted in the shelf colour, framed and ticked.
Rectangle {
    id: cell
    property compartmentValue stats
    property string compartmentId
    property color shelfColor
    property bool selected: false
    // Off while a copy is dragged over the drawing: the drawing takes no drop, so a compartment
    // lighting up under the pointer would promise one.
    property bool hoverable: true
    signal tapped()

    readonly property color background: Theme.colors.surfaceContainerLowest

    objectName: "diagram-cell-" + compartmentId
    radius: 2
    clip: true
    color: background

    Rectangle {
        anchors.fill: parent
        visible: cell.selected
        color: Qt.rgba(cell.shelfColor.r, cell.shelfColor.g, cell.shelfColor.b, 0.25)
    }

    CompartmentSpines {
        anchors.fill: parent
        stats: cell.stats
        shelfColor: cell.shelfColor
    }

    Rectangle {
        objectName: "diagram-cell-name"
        x: 2
        y: 1
        width: Math.min(nameLabel.implicitWidth + 6, cell.width - 4)
        height: nameLabel.implicitHeight + 2
        radius: 2
        color: Qt.rgba(cell.background.r, cell.background.g, cell.background.b, 0.8)
        visible: cell.height > height + 2
        Label {
            id: nameLabel
            anchors.fill: parent
            anchors.leftMargin: 3
            anchors.rightMargin: 3
            verticalAlignment: Text.AlignVCenter
            text: L10n.localeName, ShelfDrawing.cellName(cell.stats)
            font.pixelSize: 11
            font.weight: Font.Bold
            elide: Text.ElideRight
            color: Theme.colors.onSurface
        }
    }

    Rectangle {
        objectName: "diagram-cell-fill"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 2
        anchors.bottomMargin: 1
        width: fillLabel.implicitWidth + 6
        height: fillLabel.implicitHeight + 2
        radius: 2
        color: Qt.rgba(cell.background.r, cell.background.g, cell.background.b, 0.8)
        visible: cell.width > width + 4 && cell.height > height * 2
        Label {
            id: fillLabel
            anchors.centerIn: parent
            text: ShelfDrawing.cellFill(cell.stats)
            font.pixelSize: 10
            color: Theme.colors.onSurface
        }
    }

    Icon {
        visible: cell.selected
        name: "check_circle"
        size: 16
        color: Theme.colors.onSurface
        x: 3
        y: cell.height - height - 2
    }

    Rectangle {
        anchors.fill: parent
        visible: cell.selected
        color: "transparent"
        radius: cell.radius
        border.width: 3
        border.color: Theme.colors.onSurface
    }

    // The ink of a press.
    Rectangle {
        anchors.fill: parent
        color: Theme.colors.onSurface
        opacity: tapArea.pressed ? 0.12 : tapArea.containsMouse && cell.hoverable ? 0.05 : 0
        Behavior on opacity { NumberAnimation { duration: 120 } }
    }

    MouseArea {
        id: tapArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: cell.hoverable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: cell.tapped()
    }
}
