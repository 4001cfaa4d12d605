import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// Shown above the collection while a bulk refresh runs: its progress and a meter. The screen that
// places it gives the action (`onClicked`), which leads to the settings. Without a run it takes no
// room at all.
AbstractButton {
    id: banner

    // The application's controller unless one is given (tests).
    property alias controller: bulkModel.controller
    readonly property alias model: bulkModel

    objectName: "bulk-banner"
    visible: bulkModel.running
    implicitWidth: visible ? implicitContentWidth + leftPadding + rightPadding : 0
    implicitHeight: visible ? implicitContentHeight + topPadding + bottomPadding : 0
    padding: 14
    hoverEnabled: true
    Accessible.name: bulkModel.bannerText

    BulkRefreshModel {
        id: bulkModel
        app: App
    }

    background: Rectangle {
        radius: 12
        color: Theme.colors.secondaryContainer
        border.width: banner.visualFocus ? 2 : 0
        border.color: Theme.colors.primary
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.colors.onSecondaryContainer
            opacity: banner.down ? 0.12 : banner.hovered ? 0.06 : 0
        }
    }

    contentItem: ColumnLayout {
        spacing: 8
        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            Icon {
                name: "sync"
                size: 20
                color: Theme.colors.onSecondaryContainer
                Layout.alignment: Qt.AlignVCenter
            }
            Label {
                objectName: "bulk-banner-text"
                text: bulkModel.bannerText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.colors.onSecondaryContainer
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
        MeterBar {
            objectName: "bulk-banner-meter"
            value: bulkModel.fraction
            implicitHeight: 4
            Layout.fillWidth: true
        }
    }
}
