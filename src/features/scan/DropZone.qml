import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// Where a cover photo can be dropped, or clicked to choose a file. Highlighted while a file
// drag hovers over the page; without `active` a click does nothing.
AbstractButton {
    id: zone

    property bool highlighted: false
    property bool active: true

    objectName: "capture-dropzone"
    implicitHeight: 180
    enabled: active
    focusPolicy: active ? Qt.StrongFocus : Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: L10n.captureDropTitle
    Accessible.description: L10n.captureDropSubtitle

    background: Rectangle {
        radius: 16
        color: zone.highlighted ? Theme.colors.primaryContainer
                                : zone.hovered ? Theme.colors.surfaceContainerHigh : Theme.colors.surfaceContainer
        border.width: 1.5
        border.color: zone.highlighted ? Theme.colors.primary : Theme.colors.outline
    }
    contentItem: ColumnLayout {
        spacing: 6
        Item { Layout.fillHeight: true }
        Icon {
            name: "add_photo_alternate"
            size: 40
            color: Theme.colors.primary
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            text: L10n.captureDropTitle
            font.pixelSize: 16
            font.weight: Theme.headingWeight
            color: Theme.colors.onSurface
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            text: L10n.captureDropSubtitle
            color: Theme.colors.onSurfaceVariant
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Item { Layout.fillHeight: true }
    }
    FocusRing {}
}
