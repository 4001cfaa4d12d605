import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// One line showing the longest of its wordings that fits the width it is given, else the
// shortest ellipsised. Layouts see the longest form as its natural width and the shortest's
// longest word as its minimum.
//     AdaptiveLabel { forms: AdaptiveLabelForms.pair(L10n.navWishlist, L10n.navWishlistShort) }
Item {
    id: root

    property var forms: []
    property alias font: label.font
    property alias color: label.color
    property alias horizontalAlignment: label.horizontalAlignment
    readonly property alias text: label.text
    readonly property alias truncated: label.truncated

    implicitWidth: AdaptiveLabelForms.maximumWidth(forms, font)
    implicitHeight: label.implicitHeight
    Layout.minimumWidth: AdaptiveLabelForms.minimumWidth(forms, font)
    Accessible.role: Accessible.StaticText
    Accessible.name: label.text

    Label {
        id: label
        anchors.fill: parent
        text: AdaptiveLabelForms.choose(root.forms, font, root.width > 0 ? root.width : Infinity)
        maximumLineCount: 1
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
}
