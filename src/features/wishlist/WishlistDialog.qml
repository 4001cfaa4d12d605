import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// Adds a wish or edits one: artist, title (required), medium, maximum price in the currency shown
// after it, notes and priority. Save (also the save key) closes only a valid form.
//     dialog.openFor(wishId)   an empty id makes a new wish
Dialog {
    id: dialog

    property WishlistModel wishes
    property string wishId
    property string medium
    property int priority: 0
    property string currency
    property string symbol
    property string titleError

    function openFor(id) {
        const values = wishes.dialogValues(id)
        wishId = id
        artistField.text = values.artist
        titleField.text = values.title
        notesField.text = values.notes
        priceField.text = values.priceText
        medium = values.medium
        priority = values.priority
        currency = values.currency
        symbol = values.symbol
        titleError = ""
        open()
    }
    function values() {
        return {artist: artistField.text, title: titleField.text, notes: notesField.text, priceText: priceField.text,
                medium: medium, priority: priority, currency: currency}
    }
    function save() {
        titleError = wishes.titleError(values())
        if (titleError !== "")
            return
        wishes.saveWish(wishId, values())
        close()
    }

    objectName: "wish-dialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(400 + leftPadding + rightPadding, (parent ? parent.width : 400) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : 600) - 32)
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: wishId === "" ? L10n.wishlistNew : L10n.wishlistEdit

    background: Rectangle {
        radius: Theme.largeRadius
        color: Theme.colors.surfaceContainerHigh
    }

    onOpened: artistField.forceActiveFocus()

    Flickable {
        id: body
        anchors.fill: parent
        implicitHeight: form.implicitHeight
        contentHeight: form.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        FocusScroller { flickable: body }
        // Inside the one content child, which sizes the dialog.
        ScreenKeys {
            visible: dialog.opened
            save: dialog.opened ? function() { dialog.save() } : null
        }

        ColumnLayout {
            id: form
            width: body.width
            spacing: 12

            component Caption: Label {
                Layout.fillWidth: true
                elide: Text.ElideRight
                font: Theme.type.bodySmall
                color: Theme.colors.onSurfaceVariant
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Caption { text: L10n.wishlistArtist }
                TextField {
                    id: artistField
                    objectName: "wish-artist"
                    Layout.fillWidth: true
                    Accessible.name: L10n.wishlistArtist
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Caption { text: L10n.wishlistTitle }
                TextField {
                    id: titleField
                    objectName: "wish-title"
                    Layout.fillWidth: true
                    Accessible.name: L10n.wishlistTitle
                }
                Label {
                    objectName: "wish-title-error"
                    visible: dialog.titleError !== ""
                    Layout.fillWidth: true
                    text: dialog.titleError
                    wrapMode: Text.Wrap
                    color: Theme.colors.error
                    font.pixelSize: 12
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    spacing: 2
                    Caption { text: L10n.wishlistMedium }
                    ComboBox {
                        id: mediumBox
                        objectName: "wish-medium"
                        Layout.fillWidth: true
                        textRole: "label"
                        valueRole: "value"
                        model: [{value: "", label: L10n.wishlistMediumAny}, {value: "vinyl", label: L10n.mediaVinyl},
                                {value: "cd", label: "CD"}]
                        currentIndex: Math.max(0, indexOfValue(dialog.medium))
                        Accessible.name: L10n.wishlistMedium
                        onActivated: index => dialog.medium = valueAt(index)
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    spacing: 2
                    Caption { text: L10n.wishlistMaxPrice }
                    TextField {
                        id: priceField
                        objectName: "wish-max-price"
                        Layout.fillWidth: true
                        rightPadding: suffix.implicitWidth + 16
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        Accessible.name: L10n.wishlistMaxPrice
                        Label {
                            id: suffix
                            objectName: "wish-currency-suffix"
                            anchors.right: parent.right
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: dialog.symbol
                            color: Theme.colors.onSurfaceVariant
                        }
                    }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Caption { text: L10n.wishlistNotes }
                TextField {
                    id: notesField
                    objectName: "wish-notes"
                    Layout.fillWidth: true
                    Accessible.name: L10n.wishlistNotes
                }
            }
            Caption { text: L10n.wishlistPriority }
            SegmentedButton {
                objectName: "wish-priority"
                Layout.fillWidth: true
                checkMark: false
                options: [{value: "0", label: L10n.wishlistPriorityNormal}, {value: "1", label: L10n.wishlistPriorityHigh},
                          {value: "2", label: L10n.wishlistPriorityTop}]
                current: String(dialog.priority)
                onChosen: value => dialog.priority = Number(value)
            }
        }
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        ActionButton {
            objectName: "wish-cancel"
            kind: "text"
            text: L10n.commonCancel
            Layout.bottomMargin: 12
            onClicked: dialog.close()
        }
        ActionButton {
            objectName: "wish-save"
            kind: "filled"
            text: L10n.commonSave
            Layout.rightMargin: 16
            Layout.bottomMargin: 12
            onClicked: dialog.save()
        }
    }
}
