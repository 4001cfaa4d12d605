import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// A modal panel rising from the bottom edge: a handle, a header with the title and an optional
// filled action, then the content. Dragging it down or tapping outside closes it without the
// action.
Drawer {
    id: sheet

    property string title
    property string actionLabel
    property string actionKey
    property bool actionEnabled: true
    default property alias content: body.data

    signal action()

    edge: Qt.BottomEdge
    modal: true
    dragMargin: 0
    width: parent ? parent.width : 0
    height: Math.min(implicitContentHeight + topPadding + bottomPadding, (parent ? parent.height : 600) * 0.9)
    topPadding: 0
    bottomPadding: 12
    leftPadding: 0
    rightPadding: 0

    background: Rectangle {
        color: Theme.colors.surfaceContainerLow
        radius: Theme.largeRadius
        // Square lower corners: the sheet stands on the window's edge.
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
        }
    }

    // The layout is held outside the deferred content property, which allows no ids, because the
    // body slot needs one.
    contentItem: sheetLayout
    readonly property Item sheetLayout: ColumnLayout {
        spacing: 0
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 20
            Rectangle {
                anchors.centerIn: parent
                width: 32
                height: 4
                radius: 2
                color: Theme.colors.outline
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 16
            Layout.bottomMargin: 8
            spacing: 12
            Label {
                Layout.fillWidth: true
                text: sheet.title
                font: Theme.type.titleLarge
                color: Theme.colors.onSurface
                elide: Text.ElideRight
            }
            ActionButton {
                visible: sheet.actionLabel !== ""
                objectName: sheet.actionKey
                kind: "filled"
                text: sheet.actionLabel
                enabled: sheet.actionEnabled
                onClicked: sheet.action()
            }
        }
        Item {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: childrenRect.height
        }
    }
}
