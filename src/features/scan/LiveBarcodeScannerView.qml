import QtQuick
import QtQuick.Controls
import Quorvale

// The live barcode scanner: the default camera's picture filling the view, and each newly seen
// product code passed to `codeDetected`. Without a camera, the reason in white on black.
Rectangle {
    id: view

    readonly property alias scanner: scanner
    signal codeDetected(string code)

    objectName: "live-barcode-scanner"
    color: "black"
    clip: true

    LiveBarcodeScanner {
        id: scanner
        onCodeDetected: code => view.codeDetected(code)
    }
    Component.onCompleted: scanner.start()
    Component.onDestruction: scanner.stop()

    CameraPreview {
        anchors.fill: parent
        frameId: scanner.previewId
        crop: true
    }
    Label {
        objectName: "live-barcode-unavailable"
        anchors.centerIn: parent
        width: parent.width - 32
        visible: scanner.errorName !== ""
        text: scanner.errorName !== "" ? L10n.msg.cameraBarcodeUnavailable(scanner.errorName) : ""
        color: "white"
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
}
