pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The card "Recognized" of the result screen: the photos, then what was read from them or typed,
// "Use as is" and "Add back cover". The previews stand beside the facts while the facts keep at
// least 260 pixels, else above them.
Rectangle {
    id: card

    required property ScanResultModel vm
    readonly property evidenceFacts facts: vm.facts
    readonly property bool hasFront: vm.front !== null && vm.front !== undefined
    readonly property bool hasBack: vm.back !== null && vm.back !== undefined
    readonly property real factsWidth: width - 24 - (hasFront ? 110 : 0) - (hasBack ? 106 : 0)
    readonly property bool previewsAbove: (hasFront || hasBack) && factsWidth < 260

    signal adoptAsIs()

    objectName: "evidence-card"
    implicitHeight: layout.implicitHeight + 24
    radius: Theme.radius
    color: Theme.colors.surfaceContainerLow
    border.width: 1
    border.color: Theme.colors.outlineVariant

    component Fact: RowLayout {
        property string icon
        property string text
        Layout.fillWidth: true
        spacing: 8
        Icon { name: parent.icon; size: 15; color: Theme.colors.onSurfaceVariant }
        Label {
            Layout.fillWidth: true
            text: parent.text
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.colors.onSurface
        }
    }

    GridLayout {
        id: layout
        anchors.fill: parent
        anchors.margins: 12
        columns: card.previewsAbove ? 1 : 2
        columnSpacing: 12
        rowSpacing: 12

        RowLayout {
            objectName: "evidence-previews"
            visible: card.hasFront || card.hasBack
            spacing: 10
            Layout.alignment: Qt.AlignTop
            PhotoPreview {
                visible: card.hasFront
                photo: card.hasFront ? card.vm.front : ({})
                caption: L10n.scanFront
            }
            PhotoPreview {
                visible: card.hasBack
                photo: card.hasBack ? card.vm.back : ({})
                caption: L10n.scanBack
            }
        }

        ColumnLayout {
            objectName: "evidence-facts"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 6

            Label {
                Layout.fillWidth: true
                text: L10n.scanRecognized
                font: Theme.type.titleSmall
                color: Theme.colors.onSurface
                elide: Text.ElideRight
            }
            Fact {
                objectName: "evidence-barcode"
                visible: card.facts.barcode !== ""
                icon: "qr_code"
                text: card.facts.barcode
            }
            Repeater {
                model: card.facts.titleLines
                delegate: Fact {
                    required property string modelData
                    icon: "notes"
                    text: modelData
                }
            }
            Repeater {
                model: card.facts.catalogNumbers
                delegate: Fact {
                    required property string modelData
                    icon: "sell"
                    text: modelData
                }
            }
            Fact {
                objectName: "evidence-label"
                visible: card.facts.label !== ""
                icon: "album"
                text: card.facts.label
            }
            Fact {
                objectName: "evidence-text"
                visible: card.facts.textQuery !== ""
                icon: "search"
                text: card.facts.textQuery
            }
            Label {
                objectName: "evidence-nothing"
                visible: card.facts.nothingRecognized
                Layout.fillWidth: true
                text: L10n.scanNothingRecognized
                font: Theme.type.bodySmall
                color: Theme.colors.onSurfaceVariant
                wrapMode: Text.Wrap
            }
            ActionButton {
                objectName: "result-adopt-recognized"
                visible: card.facts.adoptAsIs
                Layout.topMargin: 4
                kind: "filled"
                iconName: "check"
                text: L10n.scanAdoptAsIs
                onClicked: card.adoptAsIs()
                FocusRing {}
            }
            Label {
                visible: card.facts.adoptAsIs
                Layout.fillWidth: true
                text: L10n.scanAdoptAsIsHint
                font: Theme.type.bodySmall
                color: Theme.colors.onSurfaceVariant
                wrapMode: Text.Wrap
            }
            ActionButton {
                objectName: "result-add-back"
                visible: card.facts.addBack
                kind: "text"
                iconName: "flip"
                text: L10n.scanAddBack
                onClicked: card.vm.addBackCover()
                FocusRing {}
            }
        }
    }
}
