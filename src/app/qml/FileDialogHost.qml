import QtQuick
import QtQuick.Dialogs
import Quorvale

// Answers the file service's dialog requests with the platform's file dialogs. The window holds
// exactly one.
Item {
    id: host

    property int pending: 0

    function localPaths(urls) {
        const paths = []
        for (let i = 0; i < urls.length; ++i) {
            const url = urls[i].toString()
            if (url.startsWith("file://"))
                paths.push(decodeURIComponent(url.substring(7)))
        }
        return paths
    }

    FileDialog {
        id: dialog
        onAccepted: FileDialogRequests.answer(host.pending,
            host.localPaths(fileMode === FileDialog.OpenFiles ? selectedFiles : [selectedFile]))
        onRejected: FileDialogRequests.answer(host.pending, [])
    }

    FolderDialog {
        id: folderDialog
        onAccepted: FileDialogRequests.answer(host.pending, host.localPaths([selectedFolder]))
        onRejected: FileDialogRequests.answer(host.pending, [])
    }

    Connections {
        target: FileDialogRequests
        function onOpenRequested(request, title, nameFilters, multiple) {
            host.pending = request
            dialog.title = title
            dialog.nameFilters = nameFilters
            dialog.fileMode = multiple ? FileDialog.OpenFiles : FileDialog.OpenFile
            // Several files are asked for only when they are pictures.
            dialog.currentFolder = FileDialogRequests.openLocation(multiple)
            dialog.open()
        }
        function onSaveRequested(request, title, suggestedName) {
            host.pending = request
            dialog.title = title
            dialog.nameFilters = []
            dialog.fileMode = FileDialog.SaveFile
            dialog.selectedFile = FileDialogRequests.suggestedLocation(suggestedName)
            dialog.open()
        }
        function onFolderRequested(request, title, acceptLabel) {
            host.pending = request
            folderDialog.title = title
            folderDialog.acceptLabel = acceptLabel
            folderDialog.open()
        }
    }
}
