pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// Scanning is easier with the phone: one entry per mobile store, a QR code of the store page
// where the edition can be had and a "Coming soon" badge where it cannot yet.
Pane {
    id: card

    objectName: "mobile-apps-card"
    padding: 16
    background: Rectangle { radius: 16; color: Theme.colors.primaryContainer }

    MobileAppsModel { id: vm; app: App }

    ColumnLayout {
        width: parent.width
        spacing: 14

        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            Icon {
                name: "smartphone"
                size: 28
                color: Theme.colors.onPrimaryContainer
            }
            Label {
                text: L10n.mobileAppsTitle
                font.pixelSize: 16
                font.weight: Theme.headingWeight
                color: Theme.colors.onPrimaryContainer
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
        Label {
            text: L10n.mobileAppsBody
            color: Theme.colors.onPrimaryContainer
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.leftMargin: 40
        }
        Label {
            objectName: "mobile-apps-qr-hint"
            visible: vm.anyLink
            text: L10n.mobileAppsQrHint
            font.weight: Font.DemiBold
            color: Theme.colors.onPrimaryContainer
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.leftMargin: 40
        }

        Flow {
            spacing: 20
            Layout.fillWidth: true
            Repeater {
                model: vm.stores
                delegate: Row {
                    id: entry
                    required property string storeId
                    required property string name
                    required property string platforms
                    required property string link
                    readonly property bool linked: link !== ""
                    spacing: 10

                    QrCodeImage {
                        objectName: "mobile-app-qr-" + entry.storeId
                        visible: entry.linked
                        text: entry.link
                        label: L10n.msg.mobileAppsQrLabel(entry.name)
                    }
                    // The top margin leaves room for the badge that overhangs the tile.
                    Item {
                        implicitWidth: storeButton.implicitWidth + (entry.linked ? 0 : 6)
                        implicitHeight: storeButton.implicitHeight + (entry.linked ? 0 : 10)
                        width: implicitWidth
                        height: implicitHeight
                        AbstractButton {
                            id: storeButton
                            objectName: "mobile-app-" + entry.storeId
                            y: entry.linked ? 0 : 10
                            enabled: entry.linked
                            padding: 12
                            rightPadding: entry.linked ? 16 : 16 + 28
                            focusPolicy: entry.linked ? Qt.StrongFocus : Qt.NoFocus
                            Accessible.role: Accessible.Button
                            Accessible.name: entry.linked ? entry.name + ", " + entry.platforms
                                : entry.name + ", " + entry.platforms + ": " + L10n.mobileAppsComingSoon
                            background: Rectangle {
                                radius: 12
                                color: storeButton.hovered ? Theme.colors.surfaceContainerHigh : Theme.colors.surface
                            }
                            contentItem: RowLayout {
                                spacing: 10
                                opacity: entry.linked ? 1 : 0.5
                                Icon {
                                    name: entry.storeId === "app-store" ? "smartphone" : "shop"
                                    size: 28
                                    color: Theme.colors.onSurface
                                }
                                ColumnLayout {
                                    spacing: 0
                                    Label {
                                        text: entry.name
                                        font.weight: Font.DemiBold
                                        color: Theme.colors.onSurface
                                        Accessible.ignored: !entry.linked
                                    }
                                    Label {
                                        text: entry.platforms
                                        font.pixelSize: 12
                                        color: Theme.colors.onSurfaceVariant
                                        Accessible.ignored: !entry.linked
                                    }
                                }
                            }
                            onClicked: Links.open(entry.link)
                            FocusRing {}
                        }
                        Rectangle {
                            objectName: "mobile-app-soon-" + entry.storeId
                            visible: !entry.linked
                            anchors.right: parent.right
                            y: 0
                            width: soon.implicitWidth + 16
                            height: soon.implicitHeight + 6
                            radius: height / 2
                            color: Theme.colors.primary
                            Label {
                                id: soon
                                anchors.centerIn: parent
                                text: L10n.mobileAppsComingSoon
                                font.pixelSize: 11
                                font.bold: true
                                color: Theme.colors.onPrimary
                                Accessible.ignored: true
                            }
                        }
                    }
                }
            }
        }
    }
}
