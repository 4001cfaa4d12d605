import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The report of an import: its counts, with an offer to complete imported releases from the
// catalogue, and the first error lines in a scrolling box.
//     dialog.show(text, errors, offerRefresh)
Dialog {
    id: dialog

    property string reportText
    property string errors
    property bool offerRefresh: false

    signal refreshOffered()

    objectName: "import-report-dialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    title: L10n.settingsImportDone
    closePolicy: Popup.CloseOnEscape
    // The report is 420 wide; long error lines wrap inside it.
    contentWidth: 420
    width: Math.min(implicitWidth, parent ? parent.width - 32 : implicitWidth)

    function show(text, errors, offerRefresh) {
        dialog.reportText = text
        dialog.errors = errors
        dialog.offerRefresh = offerRefresh
        open()
    }

    // A single content child sizes the dialog like a content item would, without deferring it.
    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        Label {
            objectName: "import-report"
            text: dialog.reportText
            wrapMode: Text.Wrap
            color: Theme.colors.onSurface
            Layout.fillWidth: true
        }
        Label {
            objectName: "import-refresh-hint"
            visible: dialog.offerRefresh
            text: L10n.settingsImportDiscogsRefreshHint
            font.pixelSize: 12
            wrapMode: Text.Wrap
            color: Theme.colors.onSurfaceVariant
            Layout.topMargin: 8
            Layout.fillWidth: true
        }
        ScrollView {
            id: errorBox
            objectName: "import-errors"
            visible: dialog.errors !== ""
            clip: true
            contentWidth: availableWidth
            Layout.topMargin: 8
            Layout.fillWidth: true
            Layout.preferredHeight: 160
            Label {
                objectName: "import-error-lines"
                width: errorBox.availableWidth
                text: dialog.errors
                font.pixelSize: 12
                wrapMode: Text.Wrap
                color: Theme.colors.onSurfaceVariant
            }
        }
    }

    footer: DialogButtonBox {
        ActionButton {
            objectName: "import-offer-refresh"
            visible: dialog.offerRefresh
            kind: "text"
            text: L10n.settingsImportOfferRefresh
            onClicked: {
                dialog.close()
                dialog.refreshOffered()
            }
        }
        ActionButton {
            objectName: "import-report-ok"
            text: L10n.settingsOk
            onClicked: dialog.close()
        }
    }
}
