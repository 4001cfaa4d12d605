pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quorvale

// The application's own camera for one record cover: the live picture with a frame in the cover's
// shape, the review of the straightened shot, the corner editor, and the way out to a file when
// the camera cannot be used. `closed` tells the host how the page ended.
Rectangle {
    id: screen

    property string media: "vinyl"
    property string title: ""
    property bool fallback: true
    readonly property alias model: camera
    readonly property alias cornerEditor: editor
    readonly property color orange: "#E8603C"
    readonly property color amber: "#E0A100"

    signal closed(bool hasResult, string path)

    objectName: "cover-camera-screen"
    color: "black"
    focus: true

    CoverCameraModel {
        id: camera
        app: App
        media: screen.media === "cd" ? "cd" : "lp"
        onFinished: (hasResult, path) => screen.closed(hasResult, path)
    }
    Component.onCompleted: camera.start()

    function openCornerEditor() {
        const start = camera.cornerEditorStart()
        if (start.rawPath === "")
            return
        editor.open(start.corners, start.rawPath, start.aspect)
    }

    // Starting: an activity indicator.
    BusyIndicator {
        anchors.centerIn: parent
        running: camera.phase === "starting"
        visible: running
        Material.accent: "white"
    }

    // Live and processing.
    ColumnLayout {
        id: live
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8
        visible: camera.phase === "live" || camera.phase === "processing"

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            RoundButton {
                objectName: "cover-close"
                flat: true
                ToolTip.visible: hovered
                ToolTip.text: L10n.commonCancel
                Accessible.name: L10n.commonCancel
                contentItem: Icon { name: "close"; color: "white"; size: 24 }
                onClicked: camera.cancel()
            }
            Label {
                text: screen.title !== "" ? screen.title : L10n.scanShootCover
                color: "white"
                font.pixelSize: 18
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            CameraChoice {
                visible: camera.cameras.count >= 2
                model: camera
            }
            ActionButton {
                objectName: "cover-light"
                visible: camera.cameras.count < 2 && camera.hasTorch
                kind: "text"
                tint: camera.lightOn ? screen.orange : "white"
                iconName: camera.lightMode === "on" || (camera.lightMode === "auto" && camera.lightOn) ? "flash_on"
                        : camera.lightMode === "off" ? "flash_off" : "flash_auto"
                text: L10n.msg.coverCameraLight(camera.lightMode === "on" ? L10n.coverCameraLightOn
                                            : camera.lightMode === "off" ? L10n.coverCameraLightOff
                                            : L10n.coverCameraLightAuto)
                onClicked: camera.cycleLight()
            }
            Item {
                objectName: "cover-top-spacer"
                visible: camera.cameras.count < 2 && !camera.hasTorch
                implicitWidth: 48
                implicitHeight: 48
            }
        }

        Item {
            id: pictureArea
            Layout.fillWidth: true
            Layout.fillHeight: true

            Item {
                id: picture
                readonly property real ratio: camera.aspectRatio > 0 ? camera.aspectRatio : 16 / 9
                width: Math.min(pictureArea.width, pictureArea.height * ratio)
                height: width / ratio
                anchors.centerIn: parent

                CameraPreview {
                    anchors.fill: parent
                    frameId: camera.previewId
                }
                CoverFrameOverlay {
                    objectName: "cover-frame-" + camera.format
                    anchors.fill: parent
                    frame: camera.frame
                    glare: camera.glareShots > 0
                }
                Rectangle {
                    anchors.fill: parent
                    visible: camera.phase === "processing"
                    color: "#88000000"
                    BusyIndicator { anchors.centerIn: parent; running: parent.visible }
                }
            }
        }

        Label {
            objectName: "cover-hint"
            text: camera.hint
            color: "white"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        Label {
            objectName: "cover-error"
            visible: camera.error !== ""
            text: camera.error
            color: screen.orange
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: 82
            ActionButton {
                objectName: "cover-glare-cancel"
                visible: camera.glareShots > 0
                kind: "text"
                tint: "white"
                text: L10n.commonCancel
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                onClicked: camera.retake()
            }
            Row {
                objectName: "cover-format"
                visible: camera.glareShots === 0
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                Repeater {
                    model: ["lp", "cd"]
                    delegate: Button {
                        required property string modelData
                        objectName: "cover-format-" + modelData
                        text: modelData.toUpperCase()
                        checkable: true
                        checked: camera.format === modelData
                        flat: !checked
                        palette.buttonText: "white"
                        Material.foreground: checked ? "black" : "white"
                        Material.background: checked ? "white" : "transparent"
                        onClicked: camera.format = modelData
                    }
                }
            }
            AbstractButton {
                id: shutter
                objectName: "cover-shutter"
                width: 74
                height: 74
                anchors.centerIn: parent
                enabled: camera.phase === "live"
                Accessible.name: L10n.scanShootCover
                focusPolicy: Qt.StrongFocus
                onClicked: camera.capture()
                contentItem: Item {}
                background: Item {
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: "transparent"
                        border.color: "white"
                        border.width: 4
                    }
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: 9
                        radius: width / 2
                        color: "white"
                        opacity: camera.phase === "processing" ? 0.38 : 1
                    }
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: -4
                        radius: width / 2
                        color: "transparent"
                        border.color: Theme.colors.primary
                        border.width: 2
                        visible: shutter.visualFocus
                    }
                }
            }
        }
    }

    // Review.
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12
        visible: camera.phase === "review"

        Label {
            objectName: "cover-review-title"
            text: camera.reviewTitle
            color: "white"
            font.pixelSize: 18
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        Image {
            objectName: "cover-review-image"
            source: camera.shotPath !== "" ? "file://" + camera.shotPath : ""
            fillMode: Image.PreserveAspectFit
            cache: false
            asynchronous: true
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
        ActionButton {
            objectName: "cover-adjust"
            visible: camera.shotHasRaw
            kind: camera.shotCrop === "frame" ? "filled" : "outlined"
            tint: camera.shotCrop === "frame" ? Theme.colors.primary : "white"
            iconName: "crop"
            text: camera.shotCrop === "frame" ? L10n.coverCameraSetCorners : L10n.coverCameraAdjustCorners
            Layout.fillWidth: true
            onClicked: screen.openCornerEditor()
        }
        Rectangle {
            objectName: "cover-glare"
            visible: camera.shotHasGlare
            color: "#3A2F12"
            radius: Theme.radius
            Layout.fillWidth: true
            implicitHeight: glareRow.implicitHeight + 24
            RowLayout {
                id: glareRow
                anchors.fill: parent
                anchors.margins: 12
                spacing: 12
                Icon { name: "flare"; color: screen.amber; size: 28 }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        text: L10n.coverCameraGlareDetected
                        color: "white"
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Label {
                        text: L10n.coverCameraGlareBody
                        color: "white"
                        opacity: 0.8
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
                ActionButton {
                    objectName: "cover-glare-remove"
                    text: L10n.commonRemove
                    onClicked: camera.removeGlare()
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            ActionButton {
                objectName: "cover-retake"
                kind: "outlined"
                tint: "white"
                text: L10n.coverCameraRetake
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onClicked: camera.retake()
            }
            ActionButton {
                id: useButton
                objectName: "cover-use"
                text: L10n.coverCameraUse
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onClicked: camera.use()
                contentItem: AdaptiveLabel {
                    forms: AdaptiveLabelForms.pair(L10n.coverCameraUse, L10n.coverCameraUseShort)
                    color: Theme.colors.onPrimary
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    // Failed.
    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 420)
        spacing: 12
        visible: camera.phase === "failed"
        Icon { name: "no_photography"; color: "white"; size: 48; Layout.alignment: Qt.AlignHCenter }
        Label {
            objectName: "cover-failed"
            text: camera.error !== "" ? camera.error : L10n.coverCameraUnavailable
            color: "white"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        ActionButton {
            objectName: "cover-system-camera"
            visible: screen.fallback
            text: L10n.captureChooseImage
            Layout.alignment: Qt.AlignHCenter
            onClicked: camera.chooseImage()
        }
        ActionButton {
            objectName: "cover-failed-cancel"
            kind: "text"
            tint: "white"
            text: L10n.commonCancel
            Layout.alignment: Qt.AlignHCenter
            onClicked: camera.cancel()
        }
    }

    CornerEditor {
        id: editor
        anchors.fill: parent
        visible: false
        onApplied: values => camera.adjustCorners(values)
    }
}
