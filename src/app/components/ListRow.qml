import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// A settings-style list row: a leading view, a title and a subtitle of limited lines, and an
// optional trailing icon.
ItemDelegate {
    id: row

    property string title
    property string subtitle
    property int titleLines: 1
    property int subtitleLines: 2
    property string leadingIcon
    property Component leading: leadingIcon !== "" ? defaultLeading : null
    property string trailingIcon
    property real trailingIconSize: 24

    horizontalPadding: 16
    verticalPadding: 10

    Component {
        id: defaultLeading
        Icon { name: row.leadingIcon; color: Theme.colors.onSurfaceVariant }
    }

    contentItem: RowLayout {
        spacing: 16
        Loader {
            sourceComponent: row.leading
            visible: row.leading !== null
            Layout.alignment: Qt.AlignVCenter
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Label {
                text: row.title
                font.pixelSize: 16
                color: Theme.colors.onSurface
                wrapMode: Text.Wrap
                maximumLineCount: row.titleLines
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Label {
                visible: row.subtitle !== ""
                text: row.subtitle
                font.pixelSize: 14
                color: Theme.colors.onSurfaceVariant
                wrapMode: Text.Wrap
                maximumLineCount: row.subtitleLines
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
        Icon {
            visible: row.trailingIcon !== ""
            name: row.trailingIcon
            size: row.trailingIconSize
            color: Theme.colors.onSurfaceVariant
            Layout.alignment: Qt.AlignVCenter
        }
    }
}
