pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// What the sale panel shows: the list's heading, the market fetch, the price basis with its
// adjustment and rounding, the contact line, the total and the two exports.
ColumnLayout {
    id: body

    required property SaleExportModel model
    readonly property bool priced: model.pricing.basis !== "none"

    spacing: 12

    // While the items load.
    Item {
        visible: !body.model.loaded
        Layout.fillWidth: true
        Layout.preferredHeight: 240
        BusyIndicator {
            objectName: "sale-loading"
            anchors.centerIn: parent
            running: parent.visible
        }
    }

    Label {
        visible: body.model.loaded && body.model.error !== ""
        objectName: "sale-error"
        Layout.fillWidth: true
        text: body.model.error
        color: Theme.colors.error
        wrapMode: Text.Wrap
    }

    ColumnLayout {
        visible: body.model.loaded && body.model.error === ""
        Layout.fillWidth: true
        spacing: 12

        Label {
            Layout.fillWidth: true
            text: L10n.msg.saleIntro(body.model.itemCount)
            font: Theme.type.bodyMedium
            color: Theme.colors.onSurface
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            text: L10n.saleTip
            font.italic: true
            font.pixelSize: Theme.type.bodySmall.pixelSize
            color: Theme.colors.onSurfaceVariant
            wrapMode: Text.Wrap
        }

        TextField {
            objectName: "sale-title"
            Layout.fillWidth: true
            placeholderText: L10n.saleHeading
            Accessible.name: L10n.saleHeading
            Component.onCompleted: text = body.model.heading
            onTextEdited: body.model.heading = text
        }

        ColumnLayout {
            visible: body.model.market.missing > 0 && body.model.market.available
            Layout.fillWidth: true
            spacing: 2
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                ActionButton {
                    objectName: "sale-refresh-market"
                    Layout.fillWidth: true
                    Layout.maximumWidth: implicitWidth
                    kind: "text"
                    text: body.model.market.fetching
                          ? L10n.msg.saleFetchingMarket(body.model.market.done, body.model.market.total)
                          : L10n.msg.saleFetchMarket(body.model.market.missing)
                    enabled: !body.model.market.fetching && !body.model.output.busy
                    onClicked: body.model.market.fetch(body)
                }
                BusyIndicator {
                    visible: body.model.market.fetching
                    running: visible
                    Layout.preferredWidth: 24
                    Layout.preferredHeight: 24
                }
            }
            Label {
                Layout.fillWidth: true
                text: L10n.saleDiscogsPriceNote
                font: Theme.type.bodySmall
                color: Theme.colors.onSurfaceVariant
                wrapMode: Text.Wrap
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                text: L10n.salePriceLabel
                font: Theme.type.labelLarge
                color: Theme.colors.onSurfaceVariant
            }
            ComboBox {
                objectName: "sale-basis-" + body.model.pricing.basis
                Layout.fillWidth: true
                model: body.model.pricing.basisLabels
                currentIndex: body.model.pricing.basisIndex
                Accessible.name: L10n.salePriceLabel
                onActivated: index => body.model.pricing.chooseBasis(body.model.pricing.basisNames[index])
            }
        }

        ColumnLayout {
            visible: body.priced
            Layout.fillWidth: true
            spacing: 4
            Label {
                text: L10n.saleAdjustment
                font: Theme.type.labelLarge
                color: Theme.colors.onSurfaceVariant
            }
            Flow {
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: body.model.pricing.adjustmentChoices
                    delegate: ChoiceChip {
                        id: adjustChip
                        required property int value
                        required property string key
                        required property string label
                        objectName: key
                        text: label
                        selected: body.model.pricing.adjustment === value
                        onClicked: body.model.pricing.adjustment = adjustChip.value
                    }
                }
            }
            Switch {
                objectName: "sale-round"
                Layout.fillWidth: true
                text: L10n.saleRound
                checked: body.model.pricing.roundToHalf
                onToggled: body.model.pricing.roundToHalf = checked
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                text: L10n.saleContact
                font: Theme.type.labelLarge
                color: Theme.colors.onSurfaceVariant
            }
            TextField {
                objectName: "sale-contact"
                Layout.fillWidth: true
                placeholderText: L10n.saleContactHint
                Accessible.name: L10n.saleContact
                text: body.model.contact
                onTextEdited: body.model.contact = text
            }
            Label {
                Layout.fillWidth: true
                text: L10n.saleContactHelper
                font: Theme.type.bodySmall
                color: Theme.colors.onSurfaceVariant
                wrapMode: Text.Wrap
            }
        }

        Label {
            visible: body.priced
            objectName: "sale-summary"
            Layout.fillWidth: true
            text: body.model.summary
            font: Theme.type.titleSmall
            color: Theme.colors.onSurface
            wrapMode: Text.Wrap
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            ActionButton {
                objectName: "sale-csv"
                Layout.fillWidth: true
                kind: "outlined"
                text: "CSV"
                enabled: !body.model.output.busy && body.model.itemCount > 0
                onClicked: body.model.output.exportCsv(body)
            }
            ActionButton {
                objectName: "sale-pdf"
                Layout.fillWidth: true
                kind: "filled"
                text: body.model.output.busy ? "" : "PDF"
                enabled: !body.model.output.busy && body.model.itemCount > 0
                onClicked: body.model.output.exportPdf(body)
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    visible: body.model.output.busy
                    running: visible
                }
            }
        }
    }
}
