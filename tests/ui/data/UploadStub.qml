import QtQuick

// Stands for a section another area supplies.
Rectangle {
    objectName: "upload-stub"
    implicitHeight: 40
}
