import QtQuick
import Quorvale

// The location picker with Save as a dialog or a sheet. `done` gives {compartmentId, position}
// (either may be null: no location) or null when it was left without saving.
//     LocationEditor { compartmentId: ...; position: ...; onDone: result => ... }   editor.open()
AdaptiveEditor {
    id: editor

    property var compartmentId: null
    property var position: null
    property string shelfId
    property bool withPosition: true
    property var choice: ({compartmentId: compartmentId, position: position})

    signal done(var result)

    title: L10n.copyLocation
    saveKey: "location-save"
    onSaved: done(choice)
    onDismissed: done(null)
    onModeChanged: if (mode !== "") choice = {compartmentId: compartmentId, position: position}

    body: Component {
        LocationPicker {
            compartmentId: editor.choice.compartmentId // qmllint disable unqualified
            position: editor.choice.position // qmllint disable unqualified
            shelfId: editor.shelfId // qmllint disable unqualified
            withPosition: editor.withPosition // qmllint disable unqualified
            onChanged: (compartment, position) => editor.choice = {compartmentId: compartment, position: position}
        }
    }
}
