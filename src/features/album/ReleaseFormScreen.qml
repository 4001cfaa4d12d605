pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The release form: a new entry with its first copy and photos ("/add"), or the correction of a
// stored entry with its copies (".../edit"). One scrolling column at most 760 wide; Save in the
// top bar and on the save key while the form is neither loading nor saving.
Item {
    id: screen

    property var routeArgs: ({})
    property Router router

    readonly property alias model: vm
    readonly property releaseFormFields texts: vm.fields
    readonly property bool ownTopBar: true

    objectName: "form-screen"

    // Add mode closes its page and opens the new entry; an edit closes, a deleted entry goes to
    // the collection.
    function finish(location) {
        if (!router)
            return
        if (!vm.isEdit || location === "")
            router.pop()
        if (location !== "")
            router.go(location)
    }

    ReleaseFormModel {
        id: vm
        app: App
        editionId: screen.routeArgs && screen.routeArgs.id ? screen.routeArgs.id : ""
        args: screen.routeArgs ? screen.routeArgs.extra : null
        onMessage: (text, error) => Messages.showMessage(screen, text, error)
        onInvalid: key => screen.revealField(key)
        onFinished: location => screen.finish(location)
        onConfirmDelete: (title, message) => Messages.confirm(screen, {title: title, message: message},
                                                              ok => { if (ok) vm.deleteEntryConfirmed() })
    }

    // A refused save brings its first faulty field into view with the keyboard in it: the error
    // may sit far above the part of the form the user is looking at.
    function revealField(key) {
        const field = screen.fieldOf(form, key)
        if (!field)
            return
        field.input.forceActiveFocus()
        // Once the error lines that just appeared have their places.
        revealTimer.field = field
        revealTimer.restart()
    }
    Timer {
        id: revealTimer
        property Item field: null
        interval: 50
        onTriggered: if (field) scroller.reveal(field)
    }
    function fieldOf(item, key) {
        const children = item.children || []
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (child.key === key && child.input !== undefined)
                return child
            const inner = screen.fieldOf(child, key)
            if (inner)
                return inner
        }
        return null
    }

    ScreenKeys {
        save: vm.canSave ? function() { vm.onSaveKey() } : null
    }

    CopyEditor {
        id: copyEditor
        property string copyId: ""
        title: L10n.copyEdit
        onDone: result => { if (result) vm.updateCopy(copyId, result) }
    }

    AppBar {
        id: topBar
        width: parent.width
        RowLayout {
            anchors.fill: parent
            anchors.rightMargin: 12
            spacing: 4
            ToolButton {
                objectName: "form-back"
                Accessible.name: vm.isEdit ? L10n.commandBack : L10n.commonClose
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name
                contentItem: Icon { name: vm.isEdit ? "arrow_back" : "close"; color: Theme.colors.onSurface }
                onClicked: if (screen.router) screen.router.pop()
                FocusRing {}
            }
            Label {
                objectName: "form-heading"
                Layout.fillWidth: true
                text: vm.isEdit ? L10n.commonEdit : L10n.releaseNewEntry
                elide: Text.ElideRight
                font: Theme.type.titleLarge
                color: Theme.colors.onSurface
            }
            ActionButton {
                id: saveButton
                objectName: "form-save"
                kind: "filled"
                enabled: vm.canSave
                text: vm.saving ? "" : L10n.commonSave
                Accessible.name: L10n.commonSave
                onClicked: vm.save()
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    visible: vm.saving
                    running: visible
                }
                FocusRing {}
            }
        }
    }

    Item {
        id: body
        anchors.top: topBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        BusyIndicator {
            objectName: "form-loading"
            visible: vm.state === "loading"
            running: visible
            anchors.centerIn: parent
        }
        EmptyState {
            objectName: "form-error"
            visible: vm.state === "error"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 480)
            icon: "error_outline"
            title: L10n.commonError
            message: vm.loadError
        }

        Flickable {
            id: list
            objectName: "form-list"
            visible: vm.state === "ready"
            anchors.fill: parent
            contentHeight: form.implicitHeight + 48
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            FocusScroller { id: scroller; flickable: list }

            ColumnLayout {
                id: form
                x: (list.width - width) / 2
                y: 16
                width: Math.min(760, list.width - 2 * LayoutX.pagePadding)
                spacing: 12

                component Heading: Label {
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    font: Theme.type.titleMedium
                    color: Theme.colors.primary
                    elide: Text.ElideRight
                }
                component Field: ReleaseFormField {
                    form: vm
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                }
                component Pair: RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                }

                PhotoStrip {
                    visible: !vm.isEdit
                    Layout.fillWidth: true
                    images: vm.images
                    onAdd: vm.addPhoto()
                    onRemove: hash => vm.removePhoto(hash)
                }

                Heading { text: L10n.releaseSectionAlbum }
                Field { key: "artist"; label: L10n.releaseArtist; inputKey: "form-artist" }
                Field { key: "title"; label: L10n.releaseTitle; inputKey: "form-title" }
                Pair {
                    Field { key: "originalYear"; label: L10n.releaseOriginalYear; inputKey: "form-original-year"; digits: true }
                    TagListField {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        fieldKey: "form-genres"
                        label: L10n.releaseGenres
                        hint: L10n.releaseGenresHint
                        options: vm.genreOptions
                        text: screen.texts.genres || ""
                        onTextChanged: if (text !== (screen.texts.genres || "")) vm.setField("genres", text)
                    }
                }
                TagListField {
                    Layout.fillWidth: true
                    fieldKey: "form-styles"
                    label: L10n.releaseStyles
                    hint: L10n.releaseStylesHint
                    options: vm.styleOptions
                    text: screen.texts.styles || ""
                    onTextChanged: if (text !== (screen.texts.styles || "")) vm.setField("styles", text)
                }

                Heading { text: L10n.releaseSectionPressing }
                SegmentedButton {
                    objectName: "form-media"
                    Layout.fillWidth: true
                    Layout.maximumWidth: 420
                    checkMark: false
                    options: [{value: "vinyl", label: L10n.mediaVinyl, icon: "album"},
                              {value: "cd", label: L10n.mediaCd, icon: "adjust"}]
                    current: vm.medium
                    onChosen: value => vm.chooseMedium(value)
                }
                Pair {
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 3
                        Layout.alignment: Qt.AlignTop
                        spacing: 2
                        Label {
                            text: L10n.releaseFormat
                            font: Theme.type.bodySmall
                            color: Theme.colors.onSurfaceVariant
                        }
                        ComboBox {
                            id: formatBox
                            objectName: "form-format"
                            Layout.fillWidth: true
                            model: vm.formatChoices
                            textRole: "label"
                            valueRole: "value"
                            currentIndex: vm.formatIndex
                            Accessible.name: L10n.releaseFormat
                            onActivated: index => vm.chooseFormat(formatBox.valueAt(index))
                        }
                    }
                    Field {
                        key: "discs"
                        label: L10n.releaseDiscs
                        inputKey: "form-discs"
                        digits: true
                        Layout.preferredWidth: 2
                        Layout.alignment: Qt.AlignTop
                    }
                }
                Pair {
                    Field { key: "pressingYear"; label: L10n.releasePressingYear; inputKey: "form-pressing-year"; digits: true; Layout.alignment: Qt.AlignTop }
                    Field { key: "country"; label: L10n.releaseCountry; inputKey: "form-country"; Layout.alignment: Qt.AlignTop }
                }
                Pair {
                    Field { key: "label"; label: L10n.releaseLabel; inputKey: "form-label" }
                    Field { key: "catalogNumber"; label: L10n.releaseCatalogNumber; inputKey: "form-catno" }
                }
                Field { key: "barcode"; label: L10n.releaseBarcode; inputKey: "form-barcode"; digits: true }

                Heading { text: L10n.releaseTracklist }
                Label {
                    Layout.fillWidth: true
                    Layout.topMargin: -8
                    text: L10n.releaseTracklistHint
                    wrapMode: Text.Wrap
                    font: Theme.type.bodySmall
                    color: Theme.colors.onSurfaceVariant
                }
                Field { key: "tracks"; label: L10n.releaseTracks; inputKey: "form-tracks"; lines: 3; maxLines: 12 }
                Field { key: "notes"; label: L10n.releasePressingNotes; inputKey: "form-notes"; lines: 3 }

                // Add mode: the first copy. Its fields take their draft once, so they are made when
                // the form has loaded it.
                Heading { visible: !vm.isEdit; text: L10n.releaseMyCopy }
                Repeater {
                    model: !vm.isEdit && vm.state === "ready" ? 1 : 0
                    delegate: CopyFields {
                        Layout.fillWidth: true
                        draft: vm.copyDraft
                        onEdited: result => vm.setCopy(result)
                    }
                }

                // Edit mode: the entry's copies, then the entry itself.
                Heading { visible: vm.isEdit; text: vm.copiesHeader }
                Repeater {
                    model: vm.isEdit ? vm.copies : null
                    delegate: FormCopyCard {
                        id: card
                        Layout.fillWidth: true
                        deletable: vm.copies.count >= 2
                        onEdit: {
                            copyEditor.copyId = card.copyId
                            copyEditor.draft = vm.copyDraftOf(card.copyId)
                            copyEditor.open()
                        }
                        onRemove: Messages.confirm(screen, {title: L10n.copyDeleteTitle, message: L10n.copyDeleteMessage},
                                                   ok => { if (ok) vm.deleteCopy(card.copyId) })
                    }
                }
                ActionButton {
                    objectName: "form-delete"
                    visible: vm.isEdit
                    Layout.topMargin: 12
                    kind: "outlined"
                    tint: Theme.colors.error
                    iconName: "delete"
                    text: L10n.releaseDeleteEntry
                    enabled: !vm.saving
                    onClicked: vm.deleteEntry()
                    FocusRing {}
                }
            }
        }
    }
}
