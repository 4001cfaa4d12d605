pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Quorvale

// The camera choice of the cover camera: the current camera's name, opening a menu of all cameras.
ActionButton {
    id: choice

    required property CoverCameraModel model

    objectName: "cover-camera-choice"
    kind: "text"
    tint: "white"
    iconName: "cameraswitch"
    text: choice.model.cameraName
    enabled: choice.model.phase !== "processing"
    ToolTip.visible: hovered
    ToolTip.text: L10n.coverCameraChoose
    implicitWidth: Math.min(220 + leftPadding + rightPadding + 26, implicitContentWidth + leftPadding + rightPadding)
    onClicked: menu.opened ? menu.close() : menu.open()

    FittingMenu {
        id: menu
        y: choice.height
        Repeater {
            model: choice.model.cameras
            delegate: MenuItem {
                id: item
                required property string cameraId
                required property string name
                objectName: "cover-camera-" + cameraId
                text: name
                checkable: true
                checked: cameraId === choice.model.cameraId
                enabled: choice.model.phase !== "processing"
                onTriggered: choice.model.switchCamera(item.cameraId)
            }
        }
    }
}
