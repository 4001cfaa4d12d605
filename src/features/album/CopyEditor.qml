import QtQuick
import Quorvale

// The copy editor: the fields of one draft as a dialog or a sheet. `done(draft)` gives the last
// draft the fields announced (the opening one when nothing changed), or null when it was left
// without saving.
//     CopyEditor { title: ...; draft: ...; onDone: result => ... }   editor.open()
AdaptiveEditor {
    id: editor

    property var draft: ({})
    property var latest: draft

    signal done(var result)

    saveKey: "copy-save"
    onSaved: done(latest)
    onDismissed: done(null)
    onModeChanged: if (mode !== "") latest = draft

    body: Component {
        CopyFields {
            draft: editor.draft // qmllint disable unqualified
            onEdited: result => editor.latest = result
        }
    }
}
