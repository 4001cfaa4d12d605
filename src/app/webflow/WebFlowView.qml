import QtQuick
import QtWebEngine
import Quorvale

// The page of one web flow: reports every navigation to the flow's session, which refuses the
// redirect address, ends the flow and says when to post the form.
WebEngineView {
    id: view
    objectName: "web-flow-view"

    required property WebFlowSession flow

    settings.javascriptEnabled: true
    url: view.flow !== null ? view.flow.startUrl : "about:blank"
    onNavigationRequested: request => {
        if (view.flow !== null && !view.flow.allowsNavigation(request.url.toString()))
            request.reject()
    }
    onLoadingChanged: info => {
        if (view.flow === null)
            return
        const address = info.url.toString()
        if (info.status === WebEngineLoadingInfo.LoadStartedStatus) {
            view.flow.pageStarted()
            return
        }
        if (info.status === WebEngineLoadingInfo.LoadFailedStatus)
            view.flow.loadFailed(address)
        if (view.flow === null || view.flow.finished)
            return
        const script = view.flow.pageFinished(address)
        if (script !== "")
            view.runJavaScript(script)
    }
    onUrlChanged: {
        if (view.flow !== null)
            view.flow.urlChanged(String(view.url))
    }
}
