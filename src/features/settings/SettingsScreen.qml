import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The settings page of the fifth branch: one scrolling list of titled sections in the order of
// `SettingsSections`. It keeps no settings of its own; the model follows the stored ones.
Item {
    id: settingsPage

    property var routeArgs: ({})
    property string routeLocation: ""
    property Router router
    readonly property alias syncStatus: syncModel

    readonly property alias model: settingsModel
    readonly property alias prompt: textPrompt
    // The window's breakpoints decide the page margins.
    readonly property real pagePadding: LayoutX.pagePadding

    objectName: "settings-screen"

    SyncModel {
        id: syncModel
        app: App
    }

    SettingsScreenModel {
        id: settingsModel
        app: App
        onFailed: message => Messages.showMessage(settingsPage, message, true)
    }

    function startTour() {
        const app = AppRoot.of(settingsPage) as QuorvaleApp
        if (app)
            app.startTour()
    }
    function showShortcuts() {
        const app = AppRoot.of(settingsPage) as QuorvaleApp
        if (app)
            app.commands.shortcutsDialog.open()
    }
    function showLicenses() {
        licensesPage.open()
    }
    function chooseLanguage() {
        chooser.choose(L10n.settingsLanguage, settingsModel.appearance.languageOptions, settingsModel.appearance.language,
                       "language-", "system", "", code => {
            if (code !== null)
                settingsModel.appearance.setLanguage(code)
        })
    }
    function chooseCurrency() {
        chooser.choose(L10n.settingsCurrency, settingsModel.appearance.currencyOptions, settingsModel.appearance.currency,
                       "currency-", "region", L10n.settingsCurrencyNote, code => {
            if (code !== null)
                settingsModel.appearance.setCurrency(code)
        })
    }

    readonly property var ownContents: ({
        "appearance": appearanceContent, "sync": syncContent, "metadata": metadataContent,
        "streaming": streamingContent, "data": dataContent, "privacy": privacyContent, "support": supportContent,
        "help": helpContent, "about": aboutContent, "more-apps": moreAppsContent
    })
    // These components and the section delegates reach the screen by id: in this Qt version a Loader
    // cannot create components bound to their document, so the file stays unbound and the linter
    // cannot see that access.
    // qmllint disable unqualified
    Component { id: appearanceContent; AppearanceSection { screen: settingsPage } }
    Component { id: syncContent; SyncSection { screen: settingsPage } }
    Component { id: metadataContent; MetadataSection { screen: settingsPage } }
    Component { id: streamingContent; StreamingSection { screen: settingsPage } }
    Component { id: dataContent; DataSection { screen: settingsPage } }
    Component { id: privacyContent; PrivacySection { screen: settingsPage } }
    Component { id: supportContent; TipSection {} }
    Component { id: helpContent; HelpSection { screen: settingsPage } }
    Component { id: aboutContent; AboutSection { screen: settingsPage } }
    Component { id: moreAppsContent; OwnAppsSection {} }
    // qmllint enable unqualified

    // The title stays above the list; once the list passes under it, a divider sets it off.
    ToolBar {
        id: appBar
        width: parent.width
        implicitHeight: 56
        z: 1
        background: Rectangle {
            color: Theme.colors.surface
            Rectangle {
                objectName: "settings-title-divider"
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 1
                color: Theme.colors.outlineVariant
                visible: list.contentY > 0
            }
        }
        Label {
            objectName: "settings-title"
            anchors.verticalCenter: parent.verticalCenter
            x: Math.max(settingsPage.pagePadding, (parent.width - 760) / 2)
            text: L10n.settingsTitle
            font.pixelSize: 22
            font.weight: Theme.titleWeight
            color: Theme.colors.onSurface
        }
    }

    Flickable {
        id: list
        objectName: "settings-list"
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            readonly property real padding: settingsPage.pagePadding
            width: Math.min(760, list.width - 2 * padding)
            x: (list.width - width) / 2
            spacing: 0

            Repeater {
                model: SettingsSections.sections
                delegate: SettingsSection {
                    id: sectionItem
                    required property string sectionId
                    required property string titleKey
                    required property string topic
                    required property string url
                    objectName: "settings-section-" + sectionId
                    visible: sectionId !== "more-apps" || OwnApps.apps.count > 0
                    title: L10n[titleKey]
                    helpTopic: topic
                    Layout.fillWidth: true
                    // The delegate reaches the screen by id, like the contents above.
                    // qmllint disable unqualified
                    router: settingsPage.router

                    Loader {
                        Layout.fillWidth: true
                        active: sectionItem.visible
                        sourceComponent: sectionItem.url === ""
                                         ? settingsPage.ownContents[sectionItem.sectionId]
                                         : Qt.createComponent(sectionItem.url)
                        // Supplied sections may be of any type; those that navigate declare a `router`.
                        onLoaded: {
                            if ("router" in item)
                                item["router"] = settingsPage.router
                        }
                    }
                    // qmllint enable unqualified
                }
            }
        }
    }

    FocusScroller { flickable: list }
    TextPrompt { id: textPrompt }
    ChoiceDialog { id: chooser }
    LicensesPage { id: licensesPage }
}
