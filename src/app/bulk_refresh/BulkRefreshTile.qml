import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The settings entry of the bulk refresh: at rest how many editions still lack a tracklist or
// cover and how long loading them takes, with start (or resume) and a retry of checked entries;
// while a run goes, its progress with a cancel button. Counts afresh each time it appears.
Item {
    id: tile

    // The application's controller unless one is given (tests).
    property alias controller: bulkModel.controller
    readonly property alias model: bulkModel

    implicitHeight: bulkModel.running ? progressView.implicitHeight : restView.implicitHeight

    BulkRefreshModel {
        id: bulkModel
        app: App
        onReported: (message, error) => Messages.showMessage(tile, message, error)
    }

    Component.onCompleted: bulkModel.count()

    ItemDelegate {
        id: restView
        objectName: "bulk-refresh-tile"
        visible: !bulkModel.running
        width: parent.width
        horizontalPadding: 16
        verticalPadding: 10
        focusPolicy: Qt.NoFocus
        hoverEnabled: false
        contentItem: RowLayout {
            spacing: 16
            Icon {
                name: "sync"
                color: Theme.colors.onSurfaceVariant
                Layout.alignment: Qt.AlignVCenter
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label {
                    text: L10n.refreshTitle
                    font.pixelSize: 16
                    color: Theme.colors.onSurface
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "bulk-refresh-status"
                    text: bulkModel.statusText
                    font.pixelSize: 14
                    color: Theme.colors.onSurfaceVariant
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
            ToolButton {
                objectName: "bulk-refresh-reset"
                implicitWidth: 40
                implicitHeight: 40
                padding: 8
                ToolTip.visible: hovered
                ToolTip.text: L10n.refreshResetTooltip
                Accessible.name: L10n.refreshResetTooltip
                contentItem: Icon { name: "restart_alt"; size: 24; color: Theme.colors.onSurfaceVariant }
                onClicked: bulkModel.resetHistory()
                Layout.alignment: Qt.AlignVCenter
            }
            ActionButton {
                objectName: "bulk-refresh-start"
                kind: "tonal"
                text: bulkModel.startText
                enabled: bulkModel.startEnabled
                onClicked: bulkModel.start()
                Layout.alignment: Qt.AlignVCenter
            }
        }
    }

    ColumnLayout {
        id: progressView
        // The rows below the first start where its text starts, after the icon.
        readonly property real textStart: 56
        objectName: "bulk-refresh-progress"
        visible: bulkModel.running
        width: parent.width
        spacing: 8

        RowLayout {
            spacing: 16
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 8
            Layout.topMargin: 10
            Icon {
                name: "sync"
                color: Theme.colors.primary
                Layout.alignment: Qt.AlignVCenter
            }
            Label {
                objectName: "bulk-refresh-running"
                text: bulkModel.progressText
                font.pixelSize: 16
                color: Theme.colors.onSurface
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            ActionButton {
                objectName: "bulk-refresh-cancel"
                kind: "text"
                text: L10n.commonCancel
                onClicked: bulkModel.cancel()
                Layout.alignment: Qt.AlignVCenter
            }
        }
        MeterBar {
            objectName: "bulk-refresh-meter"
            value: bulkModel.fraction
            Layout.fillWidth: true
            Layout.leftMargin: progressView.textStart
            Layout.rightMargin: 16
        }
        Label {
            objectName: "bulk-refresh-item"
            visible: text !== ""
            text: bulkModel.itemLabel
            font.pixelSize: 14
            color: Theme.colors.onSurface
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
            Layout.leftMargin: progressView.textStart
            Layout.rightMargin: 16
        }
        Label {
            objectName: "bulk-refresh-background-hint"
            text: bulkModel.backgroundHint
            font.pixelSize: 13
            color: Theme.colors.onSurfaceVariant
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.leftMargin: progressView.textStart
            Layout.rightMargin: 16
            Layout.bottomMargin: 12
        }
    }
}
