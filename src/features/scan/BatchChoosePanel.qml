pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The candidates of the current item. While the focus is in the panel, Enter adds the selected
// candidate, Escape skips the item and the arrow keys move the selection, so a run goes on
// without the mouse.
FocusScope {
    id: panel

    required property BatchScanModel vm

    objectName: "batch-choose"
    implicitHeight: column.implicitHeight
    activeFocusOnTab: true

    Keys.onPressed: event => {
        switch (event.key) {
        case Qt.Key_Return:
        case Qt.Key_Enter:
            panel.vm.confirm()
            break
        case Qt.Key_Escape:
            panel.vm.skip()
            break
        case Qt.Key_Down:
            panel.vm.selection.step(1)
            break
        case Qt.Key_Up:
            panel.vm.selection.step(-1)
            break
        default:
            return
        }
        event.accepted = true
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 12

        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            RoundedImage {
                objectName: "batch-photo-thumb"
                visible: panel.vm.selection.photoPath !== ""
                source: panel.vm.selection.photoPath !== "" ? "file://" + panel.vm.selection.photoPath : ""
                decodeWidth: 112
                Layout.preferredWidth: 56
                Layout.preferredHeight: 56
                radius: 8
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label {
                    objectName: "batch-choose-title"
                    Layout.fillWidth: true
                    text: panel.vm.selection.chooseTitle
                    wrapMode: Text.Wrap
                    font: Theme.type.titleMedium
                    color: Theme.colors.onSurface
                }
                Label {
                    objectName: "batch-input"
                    visible: text !== ""
                    Layout.fillWidth: true
                    text: panel.vm.selection.inputText
                    elide: Text.ElideRight
                    font: Theme.type.bodySmall
                    color: Theme.colors.onSurfaceVariant
                }
            }
        }

        BatchNotice {
            objectName: "batch-duplicate"
            Layout.fillWidth: true
            tone: "tertiary"
            icon: "library_add_check"
            title: panel.vm.selection.duplicateTitle
            text: panel.vm.selection.duplicateTitle !== "" ? L10n.batchDuplicateHint : ""
        }
        BatchNotice {
            objectName: "batch-online-unavailable"
            Layout.fillWidth: true
            tone: "secondary"
            icon: "cloud_off"
            title: panel.vm.selection.onlineErrors !== "" ? L10n.batchOnlineSearchUnavailable : ""
            text: panel.vm.selection.onlineErrors
        }
        BatchNotice {
            objectName: "batch-error"
            Layout.fillWidth: true
            tone: "error"
            text: panel.vm.error
        }
        Label {
            objectName: "batch-no-match"
            visible: panel.vm.selection.noMatch
            Layout.fillWidth: true
            text: L10n.batchNoMatch
            wrapMode: Text.Wrap
            color: Theme.colors.onSurfaceVariant
        }

        SearchingHint {
            objectName: "batch-searching"
            visible: panel.vm.selection.searching
            Layout.fillWidth: true
        }

        CandidateFilterField {
            visible: panel.vm.selection.totalCount >= 2
            Layout.fillWidth: true
            shownCount: panel.vm.selection.visibleCount
            totalCount: panel.vm.selection.totalCount
            onEdited: text => panel.vm.selection.setFilter(text)
        }
        Label {
            objectName: "candidate-filter-empty"
            visible: text !== ""
            Layout.fillWidth: true
            text: panel.vm.selection.filterEmptyText
            wrapMode: Text.Wrap
            color: Theme.colors.onSurfaceVariant
        }

        Repeater {
            model: panel.vm.selection.candidates
            delegate: CandidateTile {
                id: tile
                required property int position
                required property string candidateKey
                required candidate
                objectName: "batch-candidate-" + position
                Layout.fillWidth: true
                selected: position === panel.vm.selection.selected
                listenable: true
                onTapped: panel.vm.selection.select(tile.candidateKey)
                Icon {
                    objectName: "batch-selected"
                    visible: tile.selected
                    name: "check_circle"
                    size: 20
                    color: Theme.colors.primary
                    x: -6
                    y: -6
                }
            }
        }

    }
}
