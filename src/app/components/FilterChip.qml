import QtQuick
import Quorvale

// A filter in three states: off, "only with" (a check mark) and "without" (the error container,
// a minus in a circle, the label struck through).
ChipBase {
    id: chip

    // "off", "only" or "without".
    property string filterState: "off"

    selected: filterState !== "off"
    struck: filterState === "without"
    leadingIcon: filterState === "only" ? "check" : filterState === "without" ? "remove_circle_outline" : ""
    selectedFill: filterState === "without" ? Theme.colors.errorContainer : Theme.colors.secondaryContainer
    selectedInk: filterState === "without" ? Theme.colors.onErrorContainer : Theme.colors.onSecondaryContainer
}
