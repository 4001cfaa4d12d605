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
            // A test that failed half-way leaves no page open for the next one.
            const page = findChild(host, "web-flow")
            if (page && page.visible) {
                keyClick(Qt.Key_Escape)
                tryCompare(page, "visible", false)
            }
            testCatalog.reset()
        }

        function page(script) {
            return "<!doctype html><html><head><title>stub</title></head><body><p>stub</p>"
                    + (script ? "<script>" + script + "</script>" : "") + "</body></html>"
        }
        // The posted form's fields in order, decoded as a web server does.
        function decoded(body) {
            return body.split("&").map(pair => pair.split("=").map(part => decodeURIComponent(part.replace(/\+/g, " "))))
        }
        function endsOnceWith(suffix) {
            tryVerify(() => testCatalog.windowFlowResult.endsWith(suffix), 30000, String(testCatalog.windowFlowResult))
            wait(500)
            compare(testCatalog.windowFlowEnds, 1)
        }

        function test_aFlowWithoutFormPostsNothing() {
            testCatalog.scriptPage("/release/add", page(""))
            testCatalog.openInWindow("/release/add", "/done")
            tryVerify(() => testCatalog.requests().indexOf("GET /release/add") >= 0, 30000)
            tryCompare(findChild(host, "web-flow-loading"), "visible", false, 30000)
            wait(500)
            verify(testCatalog.requests().every(line => !line.startsWith("POST")), testCatalog.requests().join(", "))
            keyClick(Qt.Key_Escape)
            tryCompare(testCatalog, "windowFlowResult", "none", 10000)
        }

        function test_theFormIsPostedOnceAfterTheAddPageLoadedBehindALogin() {
            // The add page first sends the browser to sign in, which then leads back to it.
            testCatalog.scriptRedirect("/start", "/login")
            testCatalog.scriptPage("/login", page("setTimeout(function () { location.href = '/release/add?from=login' }, 200)"))
            testCatalog.scriptPage("/release/add", page(""), "GET")
            // The editor answers the post by leading to the add page again, which must not post again.
            testCatalog.scriptPage("/release/add", page("setTimeout(function () { location.href = '/release/add?again=1' }, 300)"), "POST")
            const title = "Quote \" ' </script><script>document.title='owned'</script> back\\slash \\u0041 ${x} & = + %20 ü"
            const fields = [["name", title], ["status", "official"], ["edit_note", ""], ["mediums.0.track.0.name", "A & B"]]
            testCatalog.openInWindow("/start", "/done", "/release/add", fields)
            tryVerify(() => testCatalog.bodies("POST", "/release/add").length === 1, 30000, testCatalog.requests().join(", "))
            const lines = testCatalog.requests()
            verify(lines.indexOf("GET /login") < lines.indexOf("GET /release/add"), lines.join(", "))
            verify(lines.indexOf("GET /release/add") < lines.indexOf("POST /release/add"), lines.join(", "))
            compare(decoded(testCatalog.bodies("POST", "/release/add")[0]), fields)
            // The add page loaded again: still one post.
            tryVerify(() => testCatalog.bodies("GET", "/release/add").length === 2, 30000, testCatalog.requests().join(", "))
            wait(1000)
            compare(testCatalog.bodies("POST", "/release/add").length, 1)
            keyClick(Qt.Key_Escape)
            tryCompare(testCatalog, "windowFlowResult", "none", 10000)
        }

        function test_theRedirectAddressEndsTheFlowOnceHoweverItIsReached_data() {
            return [
                {tag: "script", start: "/script", script: "location.href = '/done?via=script'", end: "/done?via=script"},
                {tag: "failed load", start: "http://127.0.0.1:9/done?via=failed", end: "/done?via=failed"},
                {tag: "own scheme", start: "/own", redirect: "quorvale://oauth/musicbrainz?code=7",
                 path: "/musicbrainz", end: "quorvale://oauth/musicbrainz?code=7"},
            ]
        }
        function test_theRedirectAddressEndsTheFlowOnceHoweverItIsReached(data) {
            if (data.script)
                testCatalog.scriptPage(data.start, page(data.script))
            if (data.redirect)
                testCatalog.scriptRedirect(data.start, data.redirect)
            testCatalog.openInWindow(data.start, data.path || "/done")
            endsOnceWith(data.end)
            verify(testCatalog.requests().indexOf("GET /done") < 0, testCatalog.requests().join(", "))
        }

        function test_closingWhileThePageLoadsEndsWithNothing() {
            testCatalog.script("GET", "/slow", 200, '{}', 8000)
            testCatalog.openInWindow("/slow", "/done")
            tryCompare(findChild(host, "web-flow-loading"), "visible", true, 10000)
            mouseClick(findChild(host, "web-flow-close"))
            tryCompare(testCatalog, "windowFlowResult", "none", 10000)
            wait(300)
            compare(testCatalog.windowFlowEnds, 1)
        }

        function test_aServerRedirectToTheRedirectAddressEndsTheFlowWithIt() {
            testCatalog.scriptRedirect("/start", "/done?code=42")
            testCatalog.script("GET", "/done", 200, '{}')
            testCatalog.openInWindow("/start", "/done")
            tryVerify(() => testCatalog.windowFlowResult.endsWith("/done?code=42"), 30000)
            // The redirect address itself is never loaded.
            verify(testCatalog.requests().indexOf("GET /done") < 0, testCatalog.requests().join(", "))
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
