pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// Shows the pages of web flows above everything else in the window, one at a time, each with a
// fresh web view. The window holds exactly one.
Item {
    id: host
    anchors.fill: parent

    property WebFlowSession session: null

    function dropEndedView() {
        if (host.session === null)
            viewLoader.source = ""
    }

    Connections {
        target: WebFlowRequests
        function onOpened(session: WebFlowSession) {
            if (host.session !== null)
                host.session.close()
            host.session = session
            viewLoader.setSource(Qt.resolvedUrl("WebFlowView.qml"), {flow: session})
            page.open()
        }
    }

    Connections {
        target: host.session
        function onEnded() {
            host.session = null
            page.close()
            // The flow usually ends inside a handler of the view: it goes once that has returned.
            Later.call(host.dropEndedView)
        }
    }

    Popup {
        id: page
        objectName: "web-flow"
        parent: Overlay.overlay
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        modal: true
        // Holds the keyboard from the start, so Esc closes it before the page has been clicked.
        focus: true
        padding: 0
        closePolicy: Popup.CloseOnEscape
        background: Rectangle { color: Theme.colors.surface }
        // Esc, or any other way out without the redirect address, ends the flow with nothing.
        onClosed: {
            if (host.session !== null)
                host.session.close()
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            AppBar {
                Layout.fillWidth: true
                RowLayout {
                    anchors.fill: parent
                    ToolButton {
                        objectName: "web-flow-close"
                        Accessible.name: L10n.commonClose
                        ToolTip.visible: hovered
                        ToolTip.text: L10n.commonClose
                        contentItem: Icon { name: "close"; color: Theme.colors.onSurface }
                        onClicked: {
                            if (host.session !== null)
                                host.session.close()
                        }
                        FocusRing {}
                    }
                    Label {
                        objectName: "web-flow-title"
                        text: host.session !== null ? host.session.title : ""
                        elide: Text.ElideRight
                        font.pixelSize: 20
                        color: Theme.colors.onSurface
                        Layout.fillWidth: true
                    }
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 2
                ProgressBar {
                    objectName: "web-flow-loading"
                    anchors.fill: parent
                    indeterminate: true
                    visible: host.session !== null && host.session.loading
                }
            }

            // A new view for every flow, loaded from its own file (a Loader of this file cannot
            // create components declared in it): nothing of one flow's page is kept for the next.
            Loader {
                id: viewLoader
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
        }
    }
}
