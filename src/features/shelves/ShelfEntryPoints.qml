import QtQuick
import Quorvale

// Offers the dialog for a new shelf to the screens built apart from the shelves:
//     EntryPoints.handler("showShelfDialog")(context, {}, done)
// `done` receives the new shelf's id, or null when the dialog was left without saving.
Item {
    Component {
        id: dialogComponent
        ShelfDialog {}
    }

    Component.onCompleted: EntryPoints.offer("showShelfDialog", (context, options, done) => {
        const dialog = dialogComponent.createObject(context) as ShelfDialog
        if (!dialog)
            return
        let created = null
        // Saving closes the dialog before it names the shelf: decide once both have happened.
        dialog.closed.connect(() => Qt.callLater(() => {
            done(created)
            dialog.destroy()
        }))
        dialog.openWith(model => model.startNewFor(App), shelfId => { created = shelfId })
    })
    Component.onDestruction: EntryPoints.withdraw("showShelfDialog")
}
