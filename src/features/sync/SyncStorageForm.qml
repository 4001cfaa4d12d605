import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The storage as typed: method, WebDAV address and sign-in or folder, automatic sync, Save and
// the connection test. Nothing is stored before Save, except a folder chosen with the button.
ColumnLayout {
    id: form

    required property SyncScreenModel editor
    property color amber: Theme.colors.tertiary

    spacing: 8

    Label {
        text: L10n.syncIntro
        wrapMode: Text.WordWrap
        color: Theme.colors.onSurfaceVariant
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 12
    }

    RowLayout {
        spacing: 12
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Label {
            text: L10n.syncMethod
            color: Theme.colors.onSurface
        }
        ComboBox {
            id: modeBox
            objectName: "sync-mode"
            textRole: "label"
            valueRole: "value"
            model: form.editor.modeOptions
            currentIndex: Math.max(0, indexOfValue(form.editor.mode))
            onActivated: form.editor.mode = currentValue
            Layout.fillWidth: true
            Layout.maximumWidth: 320
            FocusRing {}
        }
    }

    // The mode's fields come and go with the mode; a Loader's size follows them, which the layout
    // tracks where a child turning visible was missed.
    Loader {
        active: form.editor.mode === "webdav"
        sourceComponent: webdavFields
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
    }
    Loader {
        active: form.editor.mode === "folder"
        sourceComponent: folderFields
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
    }

    // The loaded fields reach the form by id: in this Qt version a Loader cannot create components
    // bound to their document, so the linter cannot see that access.
    // qmllint disable unqualified
    Component {
        id: webdavFields
    ColumnLayout {
        spacing: 8
        TextField {
            objectName: "sync-url"
            text: form.editor.url
            placeholderText: L10n.syncWebdavUrl + " \u2013 https://nas.local/remote.php/dav/files/me/Quorvale/"
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
            onTextEdited: form.editor.url = text
            Layout.fillWidth: true
        }
        Label {
            objectName: "sync-http-warning"
            visible: form.editor.httpWarning
            text: L10n.syncHttpWarning
            color: form.amber
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        GridLayout {
            columns: form.width >= 480 ? 2 : 1
            columnSpacing: 12
            rowSpacing: 8
            Layout.fillWidth: true
            TextField {
                objectName: "sync-user"
                text: form.editor.user
                placeholderText: L10n.syncUser
                inputMethodHints: Qt.ImhNoAutoUppercase
                onTextEdited: form.editor.user = text
                Layout.fillWidth: true
            }
            TextField {
                objectName: "sync-password"
                text: form.editor.password
                placeholderText: L10n.syncPassword
                echoMode: TextInput.Password
                onTextEdited: form.editor.password = text
                Layout.fillWidth: true
            }
        }
        Label {
            text: L10n.syncPasswordHint
            color: Theme.colors.onSurfaceVariant
            wrapMode: Text.WordWrap
            font.pixelSize: 13
            Layout.fillWidth: true
        }
    }

    }

    Component {
        id: folderFields
    RowLayout {
        spacing: 8
        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true
            TextField {
                objectName: "sync-folder"
                text: form.editor.folder
                placeholderText: L10n.syncFolder
                inputMethodHints: Qt.ImhNoAutoUppercase
                onTextEdited: form.editor.folder = text
                Layout.fillWidth: true
            }
            Label {
                objectName: "sync-folder-hint"
                text: form.editor.folderHint
                color: Theme.colors.onSurfaceVariant
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: 13
                Layout.fillWidth: true
            }
        }
        ToolButton {
            objectName: "sync-pick-folder"
            Accessible.name: L10n.syncPickFolder
            ToolTip.visible: hovered || visualFocus
            ToolTip.delay: 500
            ToolTip.text: L10n.syncPickFolder
            contentItem: Icon { name: "folder_open"; color: Theme.colors.primary }
            onClicked: form.editor.pickFolder()
            Layout.alignment: Qt.AlignTop
            FocusRing {}
        }
    }
    }

    Loader {
        active: form.editor.mode !== "off"
        Layout.fillWidth: true
        sourceComponent: Component {
            SwitchTile {
                objectName: "sync-auto"
                title: L10n.syncAuto
                subtitle: L10n.syncAutoSubtitle
                switchedOn: form.editor.autoSync
                onSwitched: on => form.editor.autoSync = on
            }
        }
    }

    Flow {
        spacing: 8
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 16
        ActionButton {
            objectName: "sync-save"
            text: L10n.commonSave
            onClicked: form.editor.save()
            FocusRing {}
        }
        ActionButton {
            objectName: "sync-test"
            visible: form.editor.mode !== "off"
            kind: "outlined"
            text: L10n.syncTest
            enabled: !form.editor.testing
            onClicked: form.editor.test()
            FocusRing {}
        }
    }
}
