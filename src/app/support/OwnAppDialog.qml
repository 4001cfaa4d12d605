import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quorvale

// The detail dialog of one of the maker's apps (a row of `OwnApps.apps`). The settings
// section and the sidebar open it:
//     OwnAppDialog { id: dialog; app: OwnApps.app("lyrafold") }   ...   dialog.open()
Dialog {
    id: dialog

    property ownApp app
    readonly property string appId: app.appId
    readonly property bool android: Qt.platform.os === "android"

    objectName: "own-app-dialog-" + appId
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: Math.min(520, parent ? parent.width - 32 : 520)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    padding: 0
    topPadding: 0
    bottomPadding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        radius: Theme.largeRadius
        color: Theme.colors.surfaceContainerHigh
    }

    // A single content child sizes the dialog like a content item would, without deferring it; its
    // height follows the column's, never the other way round.
    Flickable {
        id: scroller
        anchors.fill: parent
        implicitHeight: column.implicitHeight
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: scroller.width
            spacing: 0

            Label {
                text: L10n.ownAppsFromMaker.toUpperCase()
                font.pixelSize: 12
                font.weight: Font.DemiBold
                font.letterSpacing: 1.1
                color: Theme.colors.onSurfaceVariant
                Layout.topMargin: 22
                Layout.leftMargin: 24
                Layout.rightMargin: 24
            }

            RowLayout {
                spacing: 16
                Layout.topMargin: 16
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                OwnAppIcon {
                    asset: dialog.app.iconAsset
                    size: 64
                    Layout.alignment: Qt.AlignTop
                }
                ColumnLayout {
                    spacing: 6
                    Layout.fillWidth: true
                    Label {
                        text: dialog.app.headline
                        font.pixelSize: 16
                        font.weight: Font.Bold
                        color: Theme.colors.onSurface
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Label {
                        text: dialog.app.body
                        font.pixelSize: 14
                        color: Theme.colors.onSurfaceVariant
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }

            Flow {
                spacing: 10
                Layout.topMargin: 20
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                Layout.fillWidth: true
                ActionButton {
                    objectName: "own-app-store-" + dialog.appId
                    kind: "filled"
                    iconName: dialog.android ? "shop" : "apple"
                    text: dialog.android ? L10n.ownAppsViewOnGooglePlay : L10n.ownAppsViewInAppStore
                    onClicked: Links.open(dialog.android ? dialog.app.googlePlay : dialog.app.appStore)
                }
                ActionButton {
                    objectName: "own-app-website-" + dialog.appId
                    kind: "outlined"
                    iconName: "public"
                    text: L10n.ownAppsWebsite
                    onClicked: Links.open(dialog.app.website)
                }
            }

            ActionButton {
                objectName: "own-app-close"
                kind: "text"
                text: L10n.commonClose
                Layout.alignment: Qt.AlignRight
                Layout.topMargin: 8
                Layout.rightMargin: 16
                Layout.bottomMargin: 12
                onClicked: dialog.close()
            }
        }
    }
}
