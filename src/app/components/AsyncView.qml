import QtQuick
import QtQuick.Controls
import Quorvale

// An asynchronous value's three states: a centred spinner while loading, the error as an empty
// state, otherwise the view built by `content`.
Item {
    id: view
    property bool loading: false
    property string error
    property Component content: null

    BusyIndicator { anchors.centerIn: parent; running: view.loading; visible: view.loading }
    EmptyState {
        anchors.centerIn: parent
        visible: !view.loading && view.error !== ""
        icon: "error_outline"
        title: L10n.commonError
        message: view.error
    }
    Loader {
        anchors.fill: parent
        active: !view.loading && view.error === ""
        sourceComponent: view.content
    }
}
