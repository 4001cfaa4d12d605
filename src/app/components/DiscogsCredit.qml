import QtQuick
import Quorvale

// The attribution the catalogue's terms ask for: "Data provided by Discogs." (never translated),
// opening the given page. With `releaseId` it links that release and carries the key
// "discogs-credit".
ActionButton {
    id: credit

    property string url
    property var releaseId: undefined

    readonly property string target: releaseId !== undefined && releaseId !== null
        ? "https://www.discogs.com/release/" + releaseId : url

    objectName: releaseId !== undefined && releaseId !== null ? "discogs-credit" : ""
    kind: "text"
    iconName: "open_in_new"
    text: "Data provided by Discogs."
    font.pixelSize: 12
    onClicked: Links.open(target)
}
