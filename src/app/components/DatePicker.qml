// Not a bound component file: the month grid hands each day its values through the delegate's
// context, which Qt 6.4 refuses for bound components (a warning per day cell).
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// A month calendar in a popup: arrows change the month, a day inside the range picks it and
// closes. Days outside `from` … `to` cannot be chosen, nor can months wholly outside them.
//     picker.pick(date)   picked(date) follows a choice; closing otherwise changes nothing
Popup {
    id: picker

    property date from: new Date(1950, 0, 1)
    property date to: new Date(Date.now() + 24 * 3600 * 1000)
    property date selected: new Date()
    property int month: selected.getMonth()
    property int year: selected.getFullYear()

    readonly property var calendarLocale: Qt.locale(L10n.localeName)

    signal picked(date date)

    function pick(start) {
        const clamped = start < from ? from : start > to ? to : start
        selected = clamped
        month = clamped.getMonth()
        year = clamped.getFullYear()
        open()
    }
    function dayOnly(d) { return new Date(d.getFullYear(), d.getMonth(), d.getDate()) }
    function allowed(d) { return dayOnly(d) >= dayOnly(from) && dayOnly(d) <= dayOnly(to) }
    function step(delta) {
        const next = new Date(year, month + delta, 1)
        const last = new Date(year, month + delta + 1, 0)
        if (last < dayOnly(from) || next > dayOnly(to))
            return
        month = next.getMonth()
        year = next.getFullYear()
    }

    objectName: "date-picker"
    modal: true
    focus: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    padding: 16
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        radius: Theme.largeRadius
        color: Theme.colors.surfaceContainerHigh
    }

    // Held outside the deferred content property, which allows no ids: the day cells read the grid.
    contentItem: pickerLayout
    readonly property Item pickerLayout: ColumnLayout {
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            ToolButton {
                objectName: "date-previous"
                contentItem: Icon { name: "chevron_left" }
                onClicked: picker.step(-1)
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: picker.calendarLocale.standaloneMonthName(picker.month) + " " + picker.year
                font: Theme.type.titleSmall
                color: Theme.colors.onSurface
            }
            ToolButton {
                objectName: "date-next"
                contentItem: Icon { name: "chevron_right" }
                onClicked: picker.step(1)
            }
        }
        DayOfWeekRow {
            id: weekRow
            Layout.fillWidth: true
        }
        // The controls' locale property has a type Qt 6.4 does not describe to the linter, so it
        // is bound by name.
        Binding { target: weekRow; property: "locale"; value: picker.calendarLocale }
        Binding { target: grid; property: "locale"; value: picker.calendarLocale }
        MonthGrid {
            id: grid
            objectName: "date-grid"
            Layout.fillWidth: true
            Layout.preferredWidth: 280
            month: picker.month
            year: picker.year
            // The day cells reach the picker's ids through the unbound context (see the top).
            // qmllint disable unqualified
            delegate: Label {
                id: day
                required property date date
                required property int month
                readonly property bool inRange: picker.allowed(date)
                readonly property bool chosen: date.getFullYear() === picker.selected.getFullYear()
                                                && date.getMonth() === picker.selected.getMonth()
                                                && date.getDate() === picker.selected.getDate()
                objectName: "date-day-" + date.getFullYear() + "-" + (date.getMonth() + 1) + "-" + date.getDate()
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: date.getDate()
                opacity: month === grid.month ? (inRange ? 1 : 0.3) : 0
                color: chosen ? Theme.colors.onPrimary : Theme.colors.onSurface
                background: Rectangle {
                    visible: day.chosen
                    radius: height / 2
                    color: Theme.colors.primary
                }
            }
            // qmllint enable unqualified
            onClicked: date => {
                if (date.getMonth() !== grid.month || !picker.allowed(date))
                    return
                picker.selected = date
                picker.picked(date)
                picker.close()
            }
        }
    }
}
