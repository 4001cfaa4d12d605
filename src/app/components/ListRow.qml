import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// A settings-style list row: a leading view, a title and a subtitle of limited lines, and an
// optional trailing icon. Texts wrap rather than being cut, up to their line limits.
ItemDelegate {
    id: row

    property string title
    property string subtitle
    property int titleLines: 3
    property int subtitleLines: 4
    property color subtitleColor: Theme.colors.onSurfaceVariant
    property string leadingIcon
    // A leading view of the caller's own instead of the icon: `leadingData: [OwnAppIcon {}]`.
    property alias leadingData: leadingSlot.data
    property string trailingIcon
    property real trailingIconSize: 24

    horizontalPadding: 16
    verticalPadding: 10
    // Rows are stops of Tab and Shift+Tab, unlike the style's list delegates.
    focusPolicy: Qt.StrongFocus

    // The layout lives outside the deferred content property because the leading slot needs an id.
    contentItem: layout

    RowLayout {
        id: layout
        spacing: 16
        Icon {
            visible: row.leadingIcon !== ""
            name: row.leadingIcon
            color: Theme.colors.onSurfaceVariant
            Layout.alignment: Qt.AlignVCenter
        }
        Item {
            id: leadingSlot
            visible: children.length > 0
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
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
                color: row.subtitleColor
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

    FocusRing {}
}
