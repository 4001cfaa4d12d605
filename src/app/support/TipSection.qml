import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The content of the settings section "Support Quorvale". Builds without a store offer the
// donation page; there is no in-app purchase on this system, so any other channel has nothing
// to offer and says so.
ColumnLayout {
    id: section
    objectName: "tip-section"
    spacing: 12

    Label {
        text: L10n.tipIntro
        font.pixelSize: 14
        color: Theme.colors.onSurface
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.topMargin: 12
        Layout.leftMargin: 16
        Layout.rightMargin: 16
    }

    ActionButton {
        visible: Tips.direct
        objectName: "tip-paypal"
        kind: "tonal"
        iconName: "favorite_border"
        text: L10n.tipPayPal
        Layout.leftMargin: 16
        Layout.bottomMargin: 16
        onClicked: Links.open(Tips.donationUrl)
    }

    Label {
        visible: !Tips.direct
        objectName: "tip-unavailable"
        text: L10n.tipUnavailable
        font.pixelSize: 12
        color: Theme.colors.onSurfaceVariant
        Layout.leftMargin: 16
        Layout.bottomMargin: 16
    }
}
