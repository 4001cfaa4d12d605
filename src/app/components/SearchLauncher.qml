import QtQuick
import QtQuick.Controls
import Quorvale

// Looks like a search field but opens the search page when tapped.
ItemDelegate {
    id: launcher
    implicitHeight: 44
    leftPadding: 14
    background: Rectangle { radius: 22; color: Theme.colors.surfaceContainer }
    contentItem: Row {
        spacing: 10
        Icon { name: "search"; size: 20; color: Theme.colors.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
        Label {
            text: L10n.searchCollectionHint
            color: Theme.colors.onSurfaceVariant
            elide: Text.ElideRight
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    FocusRing {}
}
