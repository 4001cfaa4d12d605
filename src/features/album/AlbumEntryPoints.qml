import QtQuick
import Quorvale

// Offers the location editor to the screens built apart from the album page:
//     EntryPoints.handler("showLocationEditor")(context, {title, withPosition, shelfId,
//                                                        compartmentId, position}, done)
// `done` receives {compartmentId, position} or null when the editor was left without saving.
Item {
    Component {
        id: editorComponent
        LocationEditor {}
    }

    Component.onCompleted: EntryPoints.offer("showLocationEditor", (context, options, done) => {
        const settings = options || {}
        const editor = editorComponent.createObject(context, {
            title: settings.title || L10n.copyLocation,
            withPosition: settings.withPosition !== false,
            shelfId: settings.shelfId || "",
            compartmentId: settings.compartmentId === undefined ? null : settings.compartmentId,
            position: settings.position === undefined ? null : settings.position
        })
        if (!editor)
            return
        editor.done.connect(result => {
            done(result)
            Qt.callLater(() => editor.destroy())
        })
        editor.open()
    })
    Component.onDestruction: EntryPoints.withdraw("showLocationEditor")
}
