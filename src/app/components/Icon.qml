import QtQuick

// A Material icon by its name ("open_in_new", "favorite_border"), drawn from the Material Icons
// font; `size` is its edge in pixels.
Text {
    property string name
    property real size: 24

    text: name
    font.family: "Material Icons"
    font.pixelSize: size
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering
    Accessible.ignored: true
}
