import QtQuick
import QtQuick.Controls
import Quorvale

// The search over an expanded compartment's copies: what is typed filters its covers.
TextField {
    id: search

    required property ShelvedCopiesModel copies

    placeholderText: L10n.shelfUnassignedSearchHint
    leftPadding: 36
    rightPadding: text !== "" ? 40 : 12
    onTextChanged: copies.query = text

    Icon {
        name: "search"
        size: 20
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.colors.onSurfaceVariant
    }
    ToolButton {
        visible: search.text !== ""
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        Accessible.name: L10n.commonClearSearch
        ToolTip.visible: hovered
        ToolTip.text: L10n.commonClearSearch
        contentItem: Icon { name: "close"; size: 18; color: Theme.colors.onSurfaceVariant }
        onClicked: search.text = ""
    }
}
