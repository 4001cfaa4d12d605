import QtQuick
import QtQuick.Controls
import Quorvale

// The live barcode scanner over the whole window. The first valid GTIN read while the page is on
// top closes it with `codeAccepted`; the close button and Escape close it with `dismissed`.
// Later reads are ignored, so one scan closes the page exactly once.
Popup {
    id: page

    // The live scanner view; it must have the signal codeDetected(string).
    property Component scannerView: LiveBarcodeScannerView {}
    // Whether nothing covers the page; a read that arrives while it is covered is ignored.
    property bool topmost: opened
    readonly property bool done: gate.done

    signal codeAccepted(string code)
    signal dismissed()

    // The page's handler of every raw read.
    function handleCode(raw) {
        const code = gate.accept(raw, page.visible, page.topmost)
        if (code === "")
            return
        page.close()
        page.codeAccepted(code)
    }

    function dismiss() {
        if (gate.done)
            return
        gate.close()
        page.close()
        page.dismissed()
    }

    objectName: "barcode-scanner-page"
    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 800
    height: parent ? parent.height : 600
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    background: Rectangle { color: "black" }

    // Escape closes it like the close button.
    onClosed: if (!gate.done) {
        gate.close()
        page.dismissed()
    }

    BarcodeScanGate { id: gate }

    Item {
        anchors.fill: parent

        Loader {
            id: scanner
            anchors.fill: parent
            active: page.visible && !gate.done
            sourceComponent: page.scannerView
        }
        Connections {
            target: scanner.item
            ignoreUnknownSignals: true
            function onCodeDetected(code) { page.handleCode(code) }
        }

        Rectangle {
            objectName: "scanner-frame"
            anchors.centerIn: parent
            width: 280
            height: 140
            radius: 12
            color: "transparent"
            border.color: "white"
            border.width: 2
        }

        ActionButton {
            objectName: "scanner-close"
            x: 16
            y: 16
            kind: "tonal"
            iconName: "close"
            text: ""
            leftPadding: 10
            rightPadding: 10
            Accessible.name: L10n.commonCancel
            ToolTip.visible: hovered
            ToolTip.text: L10n.commonCancel
            onClicked: page.dismiss()
            FocusRing {}
        }

        Label {
            objectName: "scanner-hint"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 60
            width: Math.min(implicitWidth, parent.width - 32)
            text: L10n.scanBarcodeFrameHint
            color: "white"
            font.pixelSize: 16
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
