import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The MusicBrainz account: the one-time registration of the application and the sign-in through
// the web flow, or, signed in, the collection that receives the owned releases and signing out.
Item {
    id: screen

    property var routeArgs: ({})
    property Router router
    readonly property bool ownTopBar: true
    readonly property real pagePadding: LayoutX.pagePadding

    objectName: "musicbrainz-account-screen"

    MusicBrainzAccountModel {
        id: account
        app: App
        onMessage: text => Messages.showMessage(screen, text)
    }

    AppBar {
        id: appBar
        width: parent.width
        implicitHeight: 56
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            ToolButton {
                objectName: "mb-back"
                Accessible.name: L10n.commandBack
                ToolTip.visible: hovered
                ToolTip.text: L10n.commandBack
                contentItem: Icon { name: "arrow_back"; color: Theme.colors.onSurface }
                onClicked: if (screen.router) screen.router.pop()
                FocusRing {}
            }
            Label {
                text: L10n.settingsMusicBrainzAccount
                font.pixelSize: 22
                font.weight: Theme.titleWeight
                color: Theme.colors.onSurface
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
    }

    Flickable {
        id: list
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(640, list.width - 2 * screen.pagePadding)
            x: (list.width - width) / 2
            y: 16
            spacing: 12

            // Signed in.
            ColumnLayout {
                visible: account.loggedIn
                spacing: 12
                Layout.fillWidth: true

                Pane {
                    objectName: "mb-user"
                    Layout.fillWidth: true
                    padding: 12
                    background: Rectangle { radius: Theme.radius; color: Theme.colors.surfaceContainerHigh }
                    RowLayout {
                        width: parent.width
                        spacing: 12
                        Icon { name: "verified_user"; color: Theme.colors.primary }
                        Label {
                            text: account.userText
                            wrapMode: Text.Wrap
                            color: Theme.colors.onSurface
                            Layout.fillWidth: true
                        }
                        ActionButton {
                            objectName: "mb-logout"
                            kind: "text"
                            text: L10n.uploadSignOut
                            onClicked: account.signOut()
                        }
                    }
                }
                Label {
                    text: L10n.uploadCollectionHeader
                    font.pixelSize: 16
                    font.weight: Theme.headingWeight
                    color: Theme.colors.onSurface
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                }
                ProgressBar {
                    objectName: "mb-collections-loading"
                    visible: account.collectionView === "loading"
                    indeterminate: true
                    Layout.fillWidth: true
                }
                ColumnLayout {
                    visible: account.collectionView === "choice"
                    spacing: 4
                    Layout.fillWidth: true
                    Label {
                        text: L10n.uploadCollectionLabel
                        font.pixelSize: 12
                        color: Theme.colors.onSurfaceVariant
                    }
                    ComboBox {
                        objectName: "mb-collection"
                        model: account.collectionOptions
                        textRole: "label"
                        valueRole: "value"
                        currentIndex: account.collectionIndex
                        Accessible.name: L10n.uploadCollectionLabel
                        Layout.fillWidth: true
                        onActivated: index => account.choose(account.collectionOptions.valueAt(index, "value"))
                        FocusRing {}
                    }
                }
                Label {
                    objectName: "mb-no-collection"
                    visible: account.collectionView === "none"
                    text: L10n.uploadNoCollection
                    wrapMode: Text.Wrap
                    color: Theme.colors.onSurfaceVariant
                    Layout.fillWidth: true
                }
                ActionButton {
                    objectName: "mb-reload"
                    kind: "text"
                    iconName: "refresh"
                    text: L10n.uploadReloadCollections
                    enabled: !account.busy
                    Layout.alignment: Qt.AlignLeft
                    onClicked: account.loadCollections()
                }
            }

            // Not signed in: the one-time set-up.
            ColumnLayout {
                visible: !account.loggedIn
                spacing: 12
                Layout.fillWidth: true

                Label {
                    text: L10n.uploadSetUpOnce
                    font.pixelSize: 18
                    font.weight: Theme.headingWeight
                    color: Theme.colors.onSurface
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    text: L10n.uploadSetUpIntro
                    font.pixelSize: 13
                    color: Theme.colors.onSurfaceVariant
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                SetUpStep { number: "1"; text: L10n.uploadStep1; Layout.fillWidth: true }
                ActionButton {
                    objectName: "mb-open-apps"
                    kind: "outlined"
                    iconName: "open_in_new"
                    text: L10n.uploadOpenApplications
                    Layout.alignment: Qt.AlignLeft
                    onClicked: account.openApplications()
                }
                SetUpStep { number: "2"; text: L10n.uploadStep2; Layout.fillWidth: true }
                Pane {
                    Layout.fillWidth: true
                    padding: 8
                    leftPadding: 12
                    background: Rectangle { radius: Theme.radius; color: Theme.colors.surfaceContainerHigh }
                    RowLayout {
                        width: parent.width
                        TextEdit {
                            objectName: "mb-callback"
                            text: account.redirectUri
                            readOnly: true
                            selectByMouse: true
                            color: Theme.colors.onSurface
                            font.family: "monospace"
                            wrapMode: TextEdit.WrapAnywhere
                            Layout.fillWidth: true
                        }
                        ToolButton {
                            objectName: "mb-copy-callback"
                            Accessible.name: L10n.uploadCopyCallback
                            ToolTip.visible: hovered
                            ToolTip.text: L10n.uploadCopyCallback
                            contentItem: Icon { name: "content_copy"; color: Theme.colors.onSurfaceVariant }
                            onClicked: account.copyCallback()
                            FocusRing { inset: 0; radius: width / 2 }
                        }
                    }
                }
                SetUpStep { number: "3"; text: L10n.uploadStep3; Layout.fillWidth: true }
                TextField {
                    id: clientId
                    objectName: "mb-client-id"
                    placeholderText: L10n.uploadClientId
                    Accessible.name: L10n.uploadClientId
                    Layout.fillWidth: true
                    // Taken from the settings once; the user's typing is not overwritten after.
                    Component.onCompleted: text = account.storedClientId
                }
                TextField {
                    id: clientSecret
                    objectName: "mb-client-secret"
                    placeholderText: L10n.uploadClientSecret
                    Accessible.name: L10n.uploadClientSecret
                    echoMode: TextInput.Password
                    passwordCharacter: "\u2022"
                    Layout.fillWidth: true
                    Component.onCompleted: text = account.storedClientSecret
                }
                ActionButton {
                    objectName: "mb-login"
                    kind: "filled"
                    iconName: "login"
                    text: L10n.uploadSignIn
                    enabled: !account.busy && account.canSignIn(clientId.text, clientSecret.text)
                    Layout.alignment: Qt.AlignLeft
                    onClicked: account.signIn(clientId.text, clientSecret.text)
                }
            }

            Pane {
                objectName: "mb-error"
                visible: account.error !== ""
                Layout.fillWidth: true
                padding: 12
                background: Rectangle {
                    radius: Theme.radius
                    color: Qt.rgba(Theme.colors.error.r, Theme.colors.error.g, Theme.colors.error.b, 0.14)
                }
                Label {
                    objectName: "mb-error-text"
                    width: parent.width
                    text: account.error
                    wrapMode: Text.Wrap
                    color: Theme.colors.error
                }
            }
        }
    }
}
