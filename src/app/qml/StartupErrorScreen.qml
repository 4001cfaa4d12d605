import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// Shown instead of the application when the start failed: what happened, retry and a mail report.
Page {
    id: screen
    objectName: "startupError"
    background: Rectangle { color: Theme.colors.surface }

    property string message: ""

    Connections {
        target: App
        function onReportFailed(message) { screen.message = message }
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: Math.min(parent.width - 48, 560)
            x: (parent.width - width) / 2
            spacing: 16

            Item { Layout.preferredHeight: 32 }

            Icon {
                Layout.alignment: Qt.AlignHCenter
                name: "error_outline"
                size: 48
                color: Theme.colors.error
            }
            Label {
                objectName: "startupErrorTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: L10n.startupErrorTitle
                color: Theme.colors.onSurface
                font.pixelSize: 24
                font.weight: Theme.headingWeight
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: L10n.startupErrorBody
                color: Theme.colors.onSurfaceVariant
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: errorText.implicitHeight + 24
                radius: Theme.radius
                color: Theme.colors.surfaceContainerHigh
                TextEdit {
                    id: errorText
                    objectName: "startupErrorText"
                    anchors.fill: parent
                    anchors.margins: 12
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    text: App.error
                    color: Theme.colors.onSurface
                    font.family: "monospace"
                    font.pixelSize: 12
                }
            }
            Flow {
                Layout.alignment: Qt.AlignHCenter
                spacing: 12
                ActionButton {
                    objectName: "startupErrorRetry"
                    kind: "filled"
                    iconName: "refresh"
                    text: L10n.startupErrorRetry
                    onClicked: App.start()
                }
                ActionButton {
                    objectName: "startupErrorReport"
                    kind: "outlined"
                    iconName: "mail_outline"
                    text: L10n.startupErrorReport
                    onClicked: App.sendReport()
                }
            }
            Label {
                objectName: "startupErrorMessage"
                visible: screen.message !== ""
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: screen.message
                color: Theme.colors.error
            }
        }
    }
}
