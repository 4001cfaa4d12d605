pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// Settings section "Order in the compartments": the four orders, the custom criteria, and the
// renumbering of every compartment. Controls rest while a change runs.
ColumnLayout {
    id: section

    readonly property alias model: orderModel
    property Router router

    objectName: "shelf-order-section"
    spacing: 0

    ShelfOrderModel {
        id: orderModel
        app: App
        onMessage: text => Messages.showMessage(section, text)
        onFailed: text => Messages.showMessage(section, text, true)
    }

    Repeater {
        model: orderModel.orders
        delegate: RadioDelegate {
            id: orderChoice
            required property string value
            required property string label
            objectName: "settings-shelf-order-" + value
            Layout.fillWidth: true
            enabled: !orderModel.busy
            text: label
            checked: orderModel.order === value
            onClicked: {
                checked = Qt.binding(() => orderModel.order === orderChoice.value)
                orderModel.chooseOrder(orderChoice.value)
            }
        }
    }

    CriteriaEditor {
        visible: orderModel.order === "custom"
        Layout.fillWidth: true
        model: orderModel
        editable: !orderModel.busy
    }

    Label {
        Layout.fillWidth: true
        Layout.margins: 16
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        text: L10n.settingsShelfOrderHint
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: Theme.colors.onSurfaceVariant
    }

    ListRow {
        id: recalculate
        objectName: "settings-shelf-order-recalculate"
        Layout.fillWidth: true
        enabled: !orderModel.busy
        // A blank name keeps the icon's place while the activity indicator stands on it.
        leadingIcon: orderModel.busy ? " " : "format_list_numbered"
        BusyIndicator {
            anchors.left: parent.left
            anchors.leftMargin: recalculate.leftPadding
            anchors.verticalCenter: parent.verticalCenter
            visible: orderModel.busy
            running: visible
            width: 24
            height: 24
            padding: 0
        }
        title: L10n.settingsShelfOrderRecalculate
        subtitle: L10n.settingsShelfOrderRecalculateHint
        onClicked: orderModel.recalculate()
    }
}
