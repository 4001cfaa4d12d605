import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The five-page introduction of route "/welcome": what the application does, how it recognises
// records, the online services, where the data lives, and three ways to start. It opens by
// itself once on a fresh installation (FirstRun) and again from the settings.
Item {
    id: intro

    property var routeArgs: ({})
    property string routeLocation: ""
    property Router router
    // The introduction draws its own top bar (no back arrow, only "Skip").
    readonly property bool ownTopBar: true
    readonly property int pageCount: 5
    readonly property int current: pages.currentIndex

    objectName: "intro-screen"

    function close() {
        if (router.canPop)
            router.pop()
        else
            router.go("/")
    }
    function tour() {
        const app = AppRoot.of(intro) as QuorvaleApp
        close()
        if (app)
            app.startTour()
    }
    function scanFirst() {
        router.pushReplacement("/scan")
    }
    function goTo(index) {
        pages.currentIndex = Math.max(0, Math.min(pageCount - 1, index))
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.surface }

    AppBar {
        id: topBar
        width: parent.width
        RowLayout {
            anchors.fill: parent
            Item { Layout.fillWidth: true }
            ActionButton {
                objectName: "intro-skip"
                visible: intro.current < intro.pageCount - 1
                kind: "text"
                text: L10n.introSkip
                onClicked: intro.close()
            }
        }
    }

    SwipeView {
        id: pages
        anchors.top: topBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bottomRow.top
        anchors.bottomMargin: 8
        clip: true
        Component.onCompleted: contentItem.highlightMoveDuration = 300

        IntroPage {
            pageId: "welcome"
            icon: "album"
            title: L10n.introWelcomeTitle
            lead: L10n.introWelcomeText
            IntroPoint { icon: "qr_code_scanner"; text: L10n.introFeatureScan }
            IntroPoint { icon: "view_week"; text: L10n.introFeatureShelves }
            IntroPoint { icon: "storefront"; text: L10n.introFeatureWishlist }
        }
        IntroPage {
            pageId: "recognize"
            icon: "search"
            title: L10n.introRecognizeTitle
            IntroPoint { icon: "qr_code"; text: L10n.introRecognizeBarcode }
            IntroPoint { icon: "sell"; text: L10n.introRecognizeCatalog }
            IntroPoint { icon: "photo_camera"; text: L10n.introRecognizeCover }
            IntroPoint { icon: "checklist"; text: L10n.introRecognizeChoose }
        }
        IntroPage {
            pageId: "services"
            icon: "explore"
            title: L10n.introServicesTitle
            lead: L10n.introServicesText
            IntroServicesCard {
                router: intro.router
                prompt: textPrompt
                Layout.fillWidth: true
            }
        }
        IntroPage {
            pageId: "data"
            icon: "lock"
            title: L10n.introDataTitle
            lead: L10n.introDataText
            IntroPoint { icon: "sync"; text: L10n.introDataSync }
            IntroPoint { icon: "backup"; text: L10n.introDataBackup }
        }
        IntroPage {
            pageId: "ready"
            icon: "rocket_launch"
            title: L10n.introReadyTitle
            lead: L10n.introReadyText
            ColumnLayout {
                spacing: 8
                Layout.alignment: Qt.AlignHCenter
                ActionButton {
                    objectName: "intro-scan"
                    iconName: "qr_code_scanner"
                    text: L10n.introScanFirst
                    Layout.alignment: Qt.AlignHCenter
                    onClicked: intro.scanFirst()
                }
                ActionButton {
                    objectName: "intro-tour"
                    kind: "outlined"
                    iconName: "tour"
                    text: L10n.introTour
                    Layout.alignment: Qt.AlignHCenter
                    onClicked: intro.tour()
                }
                ActionButton {
                    objectName: "intro-explore"
                    kind: "text"
                    text: L10n.introExplore
                    Layout.alignment: Qt.AlignHCenter
                    onClicked: intro.close()
                }
            }
        }
    }

    Item {
        id: bottomRow
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        height: Theme.buttonHeight

        ActionButton {
            objectName: "intro-back"
            visible: intro.current > 0
            kind: "text"
            text: L10n.introBack
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            onClicked: intro.goTo(intro.current - 1)
        }
        IntroDots {
            objectName: "intro-dots"
            current: intro.current
            count: intro.pageCount
            anchors.centerIn: parent
        }
        ActionButton {
            objectName: "intro-next"
            visible: intro.current < intro.pageCount - 1
            text: L10n.introNext
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            onClicked: intro.goTo(intro.current + 1)
        }
    }

    TextPrompt { id: textPrompt }
}
