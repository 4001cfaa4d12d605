import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale
import QuorvaleTest

Item {
    id: root
    width: 640
    height: 400

    Component {
        id: tipComponent
        TipSection { width: 600 }
    }
    Component {
        id: feedbackComponent
        FeedbackTile { width: 600 }
    }

    TestCase {
        name: "SupportSections"
        when: windowShown

        function init() { OpenedLinks.clear() }

        function test_directBuildOffersOnlyTheDonationLink() {
            const section = createTemporaryObject(tipComponent, root)
            const paypal = findChild(section, "tip-paypal")
            verify(paypal.visible)
            compare(paypal.text, L10n.tipPayPal)
            verify(!findChild(section, "tip-unavailable").visible)
            mouseClick(paypal)
            tryCompare(OpenedLinks, "urls", [Tips.donationUrl])
        }

        function test_feedbackOpensTheMailLink() {
            const tile = createTemporaryObject(feedbackComponent, root)
            compare(tile.subtitle, L10n.msg.settingsFeedbackHint(Feedback.supportAddress))
            mouseClick(tile)
            tryCompare(OpenedLinks.urls, "length", 1)
            const link = OpenedLinks.urls[0]
            verify(link.startsWith("mailto:" + Feedback.supportAddress + "?subject="), link)
            compare(link, Feedback.mailLink())
        }

        function test_withoutMailAppTheTileSaysWhereToWrite() {
            OpenedLinks.answer = false
            const tile = createTemporaryObject(feedbackComponent, root)
            mouseClick(tile)
            const host = findChild(root.Window.contentItem, "message-host")
            tryVerify(function() { return host && findChild(host, "snack-bar").visible })
            const snack = findChild(host, "snack-bar")
            compare(findChild(snack, "snack-bar-text").text, L10n.msg.settingsFeedbackNoMail(Feedback.supportAddress))
            compare(snack.color, Theme.colors.error)
        }
    }
}
