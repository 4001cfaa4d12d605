import QtQuick
import QtTest
import Quorvale
import QuorvaleTest

// The window's web flow page with a real web view over stub pages.
Item {
    id: root
    width: 1000
    height: 700

    WebFlowHost { id: host }

    TestCase {
        name: "WebFlowHost"
        when: windowShown

        function cleanup() {
            testCatalog.reset()
        }

        function test_aServerRedirectToTheRedirectAddressEndsTheFlowWithIt() {
            testCatalog.scriptRedirect("/start", "/done?code=42")
            testCatalog.script("GET", "/done", 200, '{}')
            testCatalog.openInWindow("/start", "/done")
            tryVerify(() => testCatalog.windowFlowResult.endsWith("/done?code=42"), 30000)
            // The redirect address itself is never loaded.
            verify(testCatalog.requests().indexOf("GET /done") < 0, testCatalog.requests())
        }

        function test_closingAnOpenPageEndsTheFlowWithNothing_data() {
            return [{tag: "Escape", button: false}, {tag: "close button", button: true}]
        }
        function test_closingAnOpenPageEndsTheFlowWithNothing(data) {
            testCatalog.script("GET", "/start", 200, '{"page":"start"}')
            testCatalog.openInWindow("/start", "/done")
            tryVerify(() => testCatalog.requests().indexOf("GET /start") >= 0, 30000)
            if (data.button)
                mouseClick(findChild(host, "web-flow-close"))
            else
                keyClick(Qt.Key_Escape)
            tryCompare(testCatalog, "windowFlowResult", "none", 10000)
        }
    }
}
