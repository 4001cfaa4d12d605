import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The licences of every component, over the whole window: the list of components with their
// licence names; choosing one shows its full text.
Popup {
    id: page

    // The row of `Licenses.entries` whose text is shown, or -1 for the list.
    property int shown: -1
    readonly property licenseRow shownEntry: Licenses.entries.get(shown)

    objectName: "licenses-page"
    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 800
    height: parent ? parent.height : 600
    modal: true
    // The page takes the keyboard on opening: Escape closes it and Tab walks its rows, instead of
    // both going to the screen underneath.
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    onOpened: {
        shown = -1
        entries.forceActiveFocus()
    }

    background: Rectangle { color: Theme.colors.surface }

    // A single content child fills the page like a content item would, without deferring it.
    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppBar {
            Layout.fillWidth: true
            RowLayout {
                anchors.fill: parent
                ToolButton {
                    objectName: "licenses-back"
                    Accessible.name: page.shown >= 0 ? L10n.commandBack : L10n.commonClose
                    contentItem: Icon { name: page.shown >= 0 ? "arrow_back" : "close"; color: Theme.colors.onSurface }
                    onClicked: page.shown >= 0 ? page.shown = -1 : page.close()
                    FocusRing {}
                }
                Label {
                    text: page.shown >= 0 ? page.shownEntry.name : L10n.settingsLicenses
                    font.pixelSize: 20
                    font.weight: Theme.titleWeight
                    color: Theme.colors.onSurface
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
        }

        ListView {
            id: entries
            objectName: "licenses-list"
            visible: page.shown < 0
            clip: true
            model: Licenses.entries
            Layout.fillWidth: true
            Layout.fillHeight: true
            ScrollBar.vertical: ScrollBar {}
            // The header and the rows reach the page by id: in this Qt version a list cannot create its
            // header or footer from components bound to their document, so this file stays unbound and
            // the linter cannot see that access.
            // qmllint disable unqualified
            header: Label {
                width: entries.width
                padding: 16
                text: "Quorvale " + Qt.application.version
                font.pixelSize: 14
                color: Theme.colors.onSurfaceVariant
            }
            delegate: ListRow {
                required property string name
                required property string detail
                required property string licenses
                required property int index
                objectName: "license-" + index
                width: entries.width
                title: name
                subtitle: licenses !== "" ? licenses + "\n" + detail : detail
                subtitleLines: 3
                trailingIcon: "chevron_right"
                onClicked: page.shown = index
            }
            // qmllint enable unqualified
        }

        ScrollView {
            visible: page.shown >= 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            TextArea {
                objectName: "license-text"
                readOnly: true
                wrapMode: Text.Wrap
                font.family: "monospace"
                font.pixelSize: 12
                text: page.shown >= 0 ? Licenses.text(page.shown) : ""
                color: Theme.colors.onSurface
                background: null
                padding: 16
            }
        }
    }
}
