import QtQuick
import Quorvale

// One medium's compartments of a group: "LPs (12)" over the compartments, muted when the row has
// none of its own.
ListRow {
    id: row

    property bool muted
    property string mediumIcon

    leadingIcon: mediumIcon
    subtitleLines: 2
    trailingIcon: "chevron_right"
    subtitleColor: muted ? Theme.colors.onSurfaceVariant : Theme.colors.primary
    Accessible.description: subtitle
}
