import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// What the batch screen shows while it waits for the next item: the live camera's view when there
// is one, the ways to read a record, and the barcode field, which takes the focus when the panel
// is made.
ColumnLayout {
    id: panel

    required property BatchScanModel vm

    function focusBarcode() {
        if (barcode)
            barcode.forceActiveFocus()
    }

    function searchTitle() {
        const text = titleField.text
        titleField.text = ""
        panel.vm.searchText(text)
    }

    spacing: 12
    // The field's own autofocus may come before the panel is shown; once it is, the focus goes
    // there for sure.
    Component.onCompleted: Later.call(panel.focusBarcode)

    Rectangle {
        objectName: "batch-camera"
        visible: panel.vm.liveScanner
        Layout.fillWidth: true
        Layout.preferredHeight: 230
        radius: 12
        color: "black"
        clip: true
        Loader {
            anchors.fill: parent
            active: panel.vm.liveScanner
            sourceComponent: Component {
                LiveBarcodeScannerView {
                    onCodeDetected: code => panel.vm.liveCode(code)
                }
            }
        }
        // The aiming guide.
        Rectangle {
            anchors.centerIn: parent
            width: 240
            height: 110
            radius: 8
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(1, 1, 1, 0.85)
        }
    }

    Label {
        objectName: "batch-ready"
        Layout.fillWidth: true
        text: panel.vm.readyText
        wrapMode: Text.Wrap
        font: Theme.type.bodyLarge
        color: Theme.colors.onSurface
    }
    Label {
        Layout.fillWidth: true
        text: L10n.batchNoLocationHint
        wrapMode: Text.Wrap
        font: Theme.type.bodySmall
        color: Theme.colors.onSurfaceVariant
    }

    Flow {
        Layout.fillWidth: true
        spacing: 8
        ActionButton {
            objectName: "batch-photo"
            visible: panel.vm.coverCamera
            kind: "filled"
            iconName: "photo_camera"
            text: L10n.batchCoverPhoto
            onClicked: panel.vm.photo()
        }
        ActionButton {
            objectName: "batch-library"
            kind: "outlined"
            iconName: "image"
            text: L10n.batchChooseCoverImage
            onClicked: panel.vm.library()
        }
    }

    BarcodeInput {
        id: barcode
        Layout.fillWidth: true
        autofocus: true
        onSubmitted: code => panel.vm.scanBarcode(code)
    }

    SearchHotkeyTarget {
        Layout.fillWidth: true
        Layout.preferredHeight: titleField.implicitHeight
        TextField {
            id: titleField
            objectName: "batch-text"
            anchors.fill: parent
            placeholderText: L10n.scanArtistTitleLabel
            Accessible.name: L10n.scanArtistTitleLabel
            inputMethodHints: Qt.ImhNoPredictiveText
            leftPadding: 40
            rightPadding: 44
            onAccepted: panel.searchTitle()
            Icon {
                name: "search"
                size: 20
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.colors.onSurfaceVariant
            }
            ToolButton {
                objectName: "batch-text-submit"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                Accessible.name: L10n.commonSearch
                ToolTip.visible: hovered
                ToolTip.text: L10n.commonSearch
                contentItem: Icon { name: "arrow_forward"; size: 20; color: Theme.colors.onSurfaceVariant }
                onClicked: panel.searchTitle()
                FocusRing {}
            }
        }
    }

    BatchNotice {
        objectName: "batch-error"
        Layout.fillWidth: true
        tone: "error"
        text: panel.vm.error
    }
}
