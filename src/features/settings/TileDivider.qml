import QtQuick
import QtQuick.Layouts
import Quorvale

// A thin line between groups of tiles inside a settings card.
Rectangle {
    Layout.fillWidth: true
    implicitHeight: 1
    color: Theme.colors.outlineVariant
}
