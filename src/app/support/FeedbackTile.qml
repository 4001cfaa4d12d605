import QtQuick
import Quorvale

// The last entry of the settings section "Help": opens a pre-filled mail to the support address.
ListRow {
    id: tile
    objectName: "settings-feedback"
    leadingIcon: "feedback"
    title: L10n.settingsFeedback
    subtitle: L10n.msg.settingsFeedbackHint(Feedback.supportAddress)
    trailingIcon: "open_in_new"
    trailingIconSize: 18
    onClicked: Feedback.send(tile)
}
