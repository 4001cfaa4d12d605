pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// Every command with its keys in the current language, then the keys of lists and forms.
Dialog {
    id: dialog

    property string family: "pc"
    property bool desktop: true
    property bool storeModeOffered: false
    readonly property var words: ({ctrl: L10n.keyCtrl, alt: L10n.keyAlt, shift: L10n.keyShift})
    readonly property var rows: KeyCommands.dialogRows(family, desktop, storeModeOffered, words)

    objectName: "shortcuts-dialog"
    title: L10n.commandShortcuts
    modal: true
    anchors.centerIn: parent
    width: 480 + leftPadding + rightPadding
    height: Math.min(implicitHeight, (parent ? parent.height : 800) - 48)

    footer: DialogButtonBox {
        ActionButton {
            objectName: "shortcuts-close"
            kind: "text"
            text: L10n.commonClose
            DialogButtonBox.buttonRole: Dialog.RejectRole
        }
    }

    // A single content child sizes the dialog like a content item would, without deferring it.
    ScrollView {
        anchors.fill: parent
        implicitWidth: 480
        implicitHeight: column.implicitHeight
        clip: true

        ColumnLayout {
            id: column
            width: 480
            spacing: 6

            Repeater {
                model: dialog.rows
                delegate: ColumnLayout {
                    id: row
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true

                    Label {
                        objectName: "shortcut-section-lists"
                        visible: row.modelData.screen && (row.index === 0 || !dialog.rows[row.index - 1].screen)
                        text: L10n.commandSectionLists
                        font.weight: Theme.titleWeight
                        Layout.topMargin: 12
                        color: Theme.colors.onSurfaceVariant
                    }
                    RowLayout {
                        objectName: "shortcut-" + row.modelData.name
                        property string label: L10n[row.modelData.labelKey]
                        property var captions: row.modelData.captions
                        Layout.fillWidth: true
                        Label {
                            text: parent.label
                            Layout.fillWidth: true
                            color: Theme.colors.onSurface
                        }
                        // Right-aligned: the flow starts at the right, so it takes the keys last
                        // first to show them in their order (F5 before Ctrl+R).
                        Flow {
                            Layout.preferredWidth: 200
                            layoutDirection: Qt.RightToLeft
                            spacing: 6
                            Repeater {
                                model: row.modelData.captions.slice().reverse()
                                delegate: Rectangle {
                                    required property string modelData
                                    objectName: "shortcut-cap"
                                    width: cap.implicitWidth + 14
                                    height: cap.implicitHeight + 6
                                    radius: 6
                                    color: "transparent"
                                    border.color: Theme.colors.outline
                                    Label {
                                        id: cap
                                        anchors.centerIn: parent
                                        text: parent.modelData
                                        font.family: "monospace"
                                        color: Theme.colors.onSurface
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
