pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The corner editor: the raw picture with the cover's quadrilateral and four draggable corners,
// a magnifier above the dragged one. `applied` gives the eight values; Cancel and Esc give nothing.
Rectangle {
    id: editor

    property string picture: ""
    property real aspect: 1
    readonly property alias model: corners
    readonly property color accent: Theme.light.primary

    signal applied(var values)
    signal cancelled()

    objectName: "corner-editor"
    color: "black"

    function open(values: var, path: string, pictureAspect: real) {
        editor.picture = path
        editor.aspect = pictureAspect > 0 ? pictureAspect : 1
        corners.startValues = values
        editor.visible = true
        editor.forceActiveFocus()
    }
    function close() {
        corners.endDrag()
        editor.visible = false
    }

    Keys.onEscapePressed: {
        editor.close()
        editor.cancelled()
    }

    CornerEditorModel { id: corners }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 8
            ActionButton {
                objectName: "corner-cancel"
                kind: "text"
                tint: "white"
                text: L10n.commonCancel
                onClicked: {
                    editor.close()
                    editor.cancelled()
                }
            }
            Label {
                text: L10n.cornerTitle
                color: "white"
                font.pixelSize: 18
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            ActionButton {
                objectName: "corner-reset"
                kind: "text"
                tint: "white"
                text: L10n.cornerReset
                onClicked: corners.reset()
            }
        }

        Item {
            id: room
            Layout.fillWidth: true
            Layout.fillHeight: true

            Item {
                id: area
                objectName: "corner-area"
                width: Math.max(1, Math.min(room.width - 48, (room.height - 48) * editor.aspect))
                height: Math.max(1, width / editor.aspect)
                anchors.centerIn: parent

                Image {
                    anchors.fill: parent
                    source: editor.picture !== "" ? "file://" + editor.picture : ""
                    fillMode: Image.Stretch
                    asynchronous: true
                    cache: false
                }
                CornerQuadOverlay {
                    anchors.fill: parent
                    points: corners.points
                    accent: editor.accent
                }
                Repeater {
                    model: 4
                    delegate: Item {
                        id: handle
                        required property int index
                        readonly property real px: corners.points.length === 8 ? corners.points[2 * index] : 0
                        readonly property real py: corners.points.length === 8 ? corners.points[2 * index + 1] : 0
                        objectName: "corner-" + index
                        x: px * area.width - 24
                        y: py * area.height - 24
                        width: 48
                        height: 48
                        Rectangle {
                            anchors.centerIn: parent
                            width: 22
                            height: 22
                            radius: 11
                            color: Qt.rgba(editor.accent.r, editor.accent.g, editor.accent.b, 0.35)
                            border.color: editor.accent
                            border.width: 3
                        }
                        DragHandler {
                            target: null
                            property vector2d last
                            onActiveChanged: {
                                if (active) {
                                    last = Qt.vector2d(0, 0)
                                    corners.beginDrag(handle.index)
                                } else {
                                    corners.endDrag()
                                }
                            }
                            onTranslationChanged: {
                                const moved = translation
                                corners.dragBy((moved.x - last.x) / area.width, (moved.y - last.y) / area.height)
                                last = moved
                            }
                        }
                    }
                }
                PictureMagnifier {
                    objectName: "corner-magnifier"
                    readonly property int index: corners.dragged
                    visible: index >= 0
                    width: 110
                    height: 110
                    x: index >= 0 ? corners.points[2 * index] * area.width - 55 : 0
                    y: index >= 0 ? corners.points[2 * index + 1] * area.height - 165 : 0
                    source: editor.picture
                    pictureArea: Qt.size(area.width, area.height)
                    focusPoint: index >= 0 ? Qt.point(corners.points[2 * index], corners.points[2 * index + 1])
                                      : Qt.point(0, 0)
                    zoom: 2.5
                }
            }
        }

        Label {
            text: L10n.cornerHint
            color: "white"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
        }
        ActionButton {
            objectName: "corner-apply"
            text: L10n.cornerApply
            Layout.fillWidth: true
            Layout.margins: 16
            onClicked: {
                const values = corners.points
                editor.close()
                editor.applied(values)
            }
        }
    }
}
