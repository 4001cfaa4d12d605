import QtQuick
import Quorvale

// One medium's compartments of a group: "LPs (12)" over the compartments, muted when the row has
// none of its own.
ListRow {
    id: row

    // {title, subtitle, muted}
    property var rule: ({})
    property string mediumIcon

    leadingIcon: mediumIcon
    title: rule.title || ""
    subtitle: rule.subtitle || ""
    subtitleLines: 2
    trailingIcon: "chevron_right"
    subtitleColor: rule.muted ? Theme.colors.onSurfaceVariant : Theme.colors.primary
    Accessible.description: rule.subtitle || ""
}
