import QtQuick
import Quorvale

// Offers the sale list panel to the collection screens:
//     EntryPoints.handler("showSaleExport")(context, editionIds, done)
// The panel opens over the context's window; `done` (optional) is called once it has closed.
Item {
    Component {
        id: panelComponent
        SaleExportPanel {}
    }

    Component.onCompleted: EntryPoints.offer("showSaleExport", (context, ids, done) => {
        const panel = panelComponent.createObject(context, {editionIds: ids || []})
        if (!panel)
            return
        panel.closed.connect(() => {
            if (done)
                done()
            Qt.callLater(() => panel.destroy())
        })
        panel.open()
    })
    Component.onDestruction: EntryPoints.withdraw("showSaleExport")
}
