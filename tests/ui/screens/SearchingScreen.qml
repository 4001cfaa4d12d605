import QtQuick
import QtQuick.Controls
import Quorvale

// A screen with a search field for the Find key and handlers for the screen keys.
Item {
    property var routeArgs: ({})
    property int saves: 0
    property int selects: 0
    property int escapes: 0
    readonly property alias field: field

    ScreenKeys {
        save: function() { ++parent.saves }
        selectAll: function() { ++parent.selects }
        escape: function() { ++parent.escapes }
    }
    SearchHotkeyTarget {
        width: 300; height: 40
        TextField {
            id: field
            objectName: "test-search-field"
            anchors.fill: parent
            text: "old query"
        }
    }
}
