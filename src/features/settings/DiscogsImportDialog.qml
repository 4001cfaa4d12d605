import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The Discogs import's progress: open while `running`, counting the imported releases. It cannot
// be dismissed; it closes when the import ends.
Dialog {
    id: dialog

    property bool running: false
    property int imported: 0

    objectName: "discogs-import-dialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    title: L10n.settingsDiscogsImportTitle
    closePolicy: Popup.NoAutoClose
    visible: running

    RowLayout {
        anchors.fill: parent
        spacing: 16
        BusyIndicator {
            running: dialog.running
            implicitWidth: 32
            implicitHeight: 32
        }
        Label {
            objectName: "discogs-import-count"
            text: L10n.msg.settingsDiscogsImportProgress(dialog.imported)
            color: Theme.colors.onSurface
            Layout.fillWidth: true
        }
    }
}
