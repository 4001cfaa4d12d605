import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// Covers and blocks its parent while a step runs: a spinner, the step's text and, when
// `cancellable`, a Cancel button that emits `cancelled`.
Rectangle {
    id: overlay

    property string step
    property bool cancellable: false

    signal cancelled()

    objectName: "busy-overlay"
    anchors.fill: parent
    z: 100
    color: Qt.rgba(Theme.colors.surface.r, Theme.colors.surface.g, Theme.colors.surface.b, 0.8)

    // Takes every pointer and wheel event, so nothing below reacts while the overlay shows.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 16
        BusyIndicator {
            running: overlay.visible
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            objectName: "busy-step"
            text: overlay.step !== "" ? overlay.step : L10n.scanPleaseWait
            color: Theme.colors.onSurface
            font.pixelSize: 15
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        ActionButton {
            objectName: "busy-cancel"
            visible: overlay.cancellable
            kind: "outlined"
            iconName: "close"
            text: L10n.commonCancel
            Layout.alignment: Qt.AlignHCenter
            onClicked: overlay.cancelled()
            FocusRing {}
        }
    }
}
