import QtQuick
import Quorvale

// One choice among several: selected while its value is the current one; choosing it again keeps
// it selected.
ChipBase {
    leadingIcon: selected ? "check" : ""
}
