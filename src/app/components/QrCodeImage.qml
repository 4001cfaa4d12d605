import QtQuick
import Quorvale

// A small QR code of a text (a store link), 104 × 104, one image for accessibility.
QrCodePainter {
    property string label

    implicitWidth: 104
    implicitHeight: 104
    Accessible.role: Accessible.Graphic
    Accessible.name: label
}
