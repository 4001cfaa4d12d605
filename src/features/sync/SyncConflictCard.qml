import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// One unresolved conflict: what was applied, the other device's value, and the two ways to settle
// it. The card goes when the conflict is no longer unresolved.
ColumnLayout {
    id: tile

    // {id, title, applied, other}
    property var conflict: ({})
    property color amber: Theme.colors.tertiary
    signal resolve(bool useOther)

    objectName: "conflict-" + conflict.id
    spacing: 4

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.colors.outlineVariant
    }
    Label {
        objectName: "conflict-title"
        text: tile.conflict.title
        font.weight: Font.DemiBold
        color: Theme.colors.onSurface
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 12
    }
    Label {
        objectName: "conflict-applied"
        text: tile.conflict.applied
        color: Theme.colors.onSurfaceVariant
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
    }
    Label {
        objectName: "conflict-other"
        text: tile.conflict.other
        color: tile.amber
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
    }
    Flow {
        spacing: 8
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        Layout.bottomMargin: 8
        ActionButton {
            objectName: "conflict-keep-" + tile.conflict.id
            kind: "text"
            text: L10n.syncConflictKeep
            onClicked: tile.resolve(false)
            FocusRing {}
        }
        ActionButton {
            objectName: "conflict-apply-" + tile.conflict.id
            kind: "text"
            text: L10n.syncConflictUseOther
            onClicked: tile.resolve(true)
            FocusRing {}
        }
    }
}
