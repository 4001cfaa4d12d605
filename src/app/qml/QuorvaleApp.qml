import QtQuick
import QtQuick.Controls
import Quorvale

// The root of the running application: the router, the keyboard command layer, the guided tour
// around the screens, the Find key, and the tasks started a few seconds after start.
Item {
    id: app

    property bool desktop: true
    property bool storeModeOffered: !desktop
    readonly property bool syncConfigured: sync.configured
    property string keyFamily: "pc"
    // Where the router starts: the host's "--route=" start argument, else "/".
    property string startLocation: router.hostStartLocation()
    // The language setting: a language code, or empty to follow the system's preferred languages.
    property string language: ""
    onLanguageChanged: AppLanguage.apply(language)
    // Ends the application; the window's owner may override it with a confirmation or a test hook.
    function exitApplication() { Qt.quit() }
    // Work that starts 5 s after the root exists, in order, each without waiting for the others.
    property var deferredTasks: [() => featureIndexing.start(), () => bulkRefresh.resumeIfInterrupted(),
                                 () => upload.autoUpload()]

    // What screens look for to reach the root (AppRoot.of).
    readonly property bool applicationRoot: true
    readonly property alias router: router
    readonly property alias tour: tour
    readonly property alias commands: commands
    readonly property alias shell: shell
    readonly property alias tourOverlay: tourOverlay
    readonly property alias menuBar: commands.menuBar

    function startTour() {
        router.go("/")
        Later.call(tour.start)
    }

    // The upload runs on its own from here on: after the start, on returning and after changes.
    UploadModel {
        id: upload
        app: App
    }

    Router {
        id: router
        desktop: app.desktop
    }

    // Holds the bulk refresh from the start, so that becoming active again resumes a run left
    // unfinished.
    BulkRefreshModel {
        id: bulkRefresh
        app: App
    }

    // Keeps the covers' image features up to date for the scanner's picture comparison.
    FeatureIndexing {
        id: featureIndexing
        app: App
    }

    // Keeps the sync controller from the start: it runs at launch and after changes by itself.
    SyncModel {
        id: sync
        app: App
    }

    // The location editor for the screens that place copies, and the new-shelf dialog for them.
    AlbumEntryPoints {}
    // The sale list panel for the collection browser.
    SaleEntryPoints {}
    ShelfEntryPoints {}

    TourController {
        id: tour
        storeModeAvailable: app.storeModeOffered
    }

    AppCommands {
        id: commands
        anchors.fill: parent
        router: router
        desktop: app.desktop
        family: app.keyFamily
        storeModeOffered: app.storeModeOffered
        syncConfigured: app.syncConfigured
        onExitRequested: app.exitApplication()
        onSyncNowRequested: sync.syncNow()
        screenKeysHeld: tour.running

        TourOverlay {
            id: tourOverlay
            anchors.fill: parent
            tour: tour
            router: router

            RootNavigator {
                id: shell
                anchors.fill: parent
                router: router
                desktop: app.desktop
                storeModeOffered: app.storeModeOffered
                keyFamily: app.keyFamily
            }
        }
    }

    Timer {
        interval: 5000
        running: true
        onTriggered: app.deferredTasks.forEach(task => task())
    }

    Component.onCompleted: {
        AppLanguage.apply(language)
        router.reset(startLocation)
        // Find on a screen without a search field goes to the collection search.
        SearchHotkey.install(function() { router.go("/collection/search") }, keyFamily)
        // Once per start: a fresh installation opens the introduction.
        FirstRun.check(App, show => {
            if (show)
                router.push("/welcome")
        })
    }
    Component.onDestruction: SearchHotkey.uninstall()
}
