pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quorvale

// The frame around the five branches: a sidebar beside them in a wide window, a bottom bar below
// them in a narrow one. Each branch keeps its own page stack.
Item {
    id: shell

    property Router router
    property bool desktop: true
    property bool storeModeOffered: false
    property string keyFamily: "pc"
    // Breakpoint of the shared layout: at least 700 wide shows the sidebar.
    readonly property bool wide: width >= 700
    readonly property int currentBranch: router ? router.currentBranch : 0

    function goBranch(index) { router.goBranch(index) }
    function branchStack(index) { return branches.itemAt(index) }

    Sidebar {
        id: sidebar
        objectName: "sidebar"
        visible: shell.wide
        width: visible ? preferredWidth : 0
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        router: shell.router
        desktop: shell.desktop
        storeModeOffered: shell.storeModeOffered
        keyFamily: shell.keyFamily
        onBranchSelected: index => shell.goBranch(index)
    }

    Rectangle {
        id: divider
        visible: shell.wide
        width: visible ? 1 : 0
        anchors { left: sidebar.right; top: parent.top; bottom: parent.bottom }
        color: Theme.colors.outlineVariant
    }

    // Takes the keyboard focus as soon as the window shows, so commands work at once.
    FocusScope {
        id: content
        objectName: "shell-content"
        focus: true
        anchors {
            left: divider.right; right: parent.right; top: parent.top
            bottom: shell.wide ? parent.bottom : navBar.top
        }

        Repeater {
            id: branches
            model: 5
            // A branch builds its pages the first time it shows, so the start builds only the
            // screen it shows; once built they stay, with their state, while other branches show.
            PageStack {
                required property int index
                readonly property bool current: index === shell.currentBranch
                property bool opened: false
                objectName: "branch-" + ["home", "collection", "shelves", "wishlist", "settings"][index]
                anchors.fill: parent
                visible: current
                focus: visible
                router: shell.router
                pages: shell.router && (current || opened) ? shell.router.branchStacks[index] : []
                onCurrentChanged: if (current) opened = true
                Component.onCompleted: if (current) opened = true
            }
        }
    }

    PhoneNavBar {
        id: navBar
        visible: !shell.wide
        height: visible ? 64 : 0
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        router: shell.router
        desktop: shell.desktop
        storeModeOffered: shell.storeModeOffered
        onBranchSelected: index => shell.goBranch(index)
    }
}
