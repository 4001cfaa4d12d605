import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// One copy of the entry on the release form: where it stands, its grades and when it was added,
// with edit and (while the entry keeps another copy) delete.
Rectangle {
    id: card

    required property string copyId
    required property string place
    required property string facts
    required property int index
    property bool deletable: false

    signal edit()
    signal remove()

    objectName: "form-copy-" + index
    implicitHeight: row.implicitHeight + 24
    radius: Theme.radius
    color: Theme.colors.surfaceContainerLow
    border.width: 1
    border.color: Theme.colors.outlineVariant

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        spacing: 8
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: card.place
                elide: Text.ElideRight
                font: Theme.type.titleSmall
                color: Theme.colors.onSurface
            }
            Label {
                Layout.fillWidth: true
                text: card.facts
                wrapMode: Text.Wrap
                font: Theme.type.bodySmall
                color: Theme.colors.onSurfaceVariant
            }
        }
        ToolButton {
            objectName: "form-copy-edit-" + card.index
            Accessible.name: L10n.copyEdit
            ToolTip.visible: hovered
            ToolTip.text: L10n.copyEdit
            contentItem: Icon { name: "edit"; color: Theme.colors.onSurfaceVariant }
            onClicked: card.edit()
            FocusRing {}
        }
        ToolButton {
            objectName: "form-copy-delete-" + card.index
            visible: card.deletable
            Accessible.name: L10n.copyDelete
            ToolTip.visible: hovered
            ToolTip.text: L10n.copyDelete
            contentItem: Icon { name: "delete_outline"; color: Theme.colors.error }
            onClicked: card.remove()
            FocusRing {}
        }
    }
}
