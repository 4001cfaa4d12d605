import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// A tinted card on the adopt page: an icon, a title and an optional line below it.
Rectangle {
    id: notice

    property string icon
    property color tint: Theme.colors.primary
    property string title
    property string text

    Layout.fillWidth: true
    implicitHeight: row.implicitHeight + 24
    radius: Theme.radius
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.12)
    border.width: 1
    border.color: Qt.rgba(tint.r, tint.g, tint.b, 0.5)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        Icon { name: notice.icon; color: notice.tint; Layout.alignment: Qt.AlignTop }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: notice.title
                font: Theme.type.titleSmall
                color: Theme.colors.onSurface
                wrapMode: Text.Wrap
            }
            Label {
                visible: notice.text !== ""
                Layout.fillWidth: true
                text: notice.text
                color: Theme.colors.onSurfaceVariant
                wrapMode: Text.Wrap
            }
        }
    }
}
