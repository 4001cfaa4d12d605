import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The owned edition a scan looks like, tinted in the owned green: its cover, the record, how many
// copies there are and where the first placed one stands; the arrow opens it. Nothing shows until
// the edition is loaded, or when it is gone.
Rectangle {
    id: banner

    // {editionId, title, line, copies, coverHash, place, positionLabel, shelfColor} or null.
    property var edition: null
    readonly property color green: "#2E9E5B"

    signal show(string editionId)

    objectName: "duplicate-banner"
    visible: edition !== null && edition !== undefined
    implicitHeight: visible ? row.implicitHeight + 24 : 0
    radius: Theme.radius
    color: Qt.rgba(green.r, green.g, green.b, 0.12)
    border.width: 1
    border.color: green

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        CoverImage {
            hash: banner.edition ? banner.edition.coverHash : ""
            seed: banner.edition ? banner.edition.title : ""
            size: 56
            radius: 6
            Layout.alignment: Qt.AlignTop
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: L10n.scanAlreadyOwned
                color: banner.green
                font: Theme.type.titleSmall
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                text: banner.edition ? banner.edition.line : ""
                color: Theme.colors.onSurface
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Label {
                Layout.fillWidth: true
                text: banner.edition ? banner.edition.copies : ""
                font: Theme.type.bodySmall
                color: Theme.colors.onSurfaceVariant
                elide: Text.ElideRight
            }
            LocationPill {
                label: banner.edition ? banner.edition.place : ""
                detail: banner.edition ? banner.edition.positionLabel : ""
                argb: banner.edition && banner.edition.place !== "" ? banner.edition.shelfColor : undefined
                maxTextWidth: Math.max(80, banner.width - 160)
            }
        }
        ToolButton {
            objectName: "duplicate-show"
            Accessible.name: L10n.scanShowTooltip
            ToolTip.visible: hovered
            ToolTip.text: L10n.scanShowTooltip
            contentItem: Icon { name: "arrow_forward"; color: banner.green }
            onClicked: if (banner.edition) banner.show(banner.edition.editionId)
            FocusRing {}
        }
    }
}
