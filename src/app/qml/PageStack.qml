import QtQuick
import QtQuick.Controls
import Quorvale

// A StackView that mirrors one navigator's page list of the router. Pages that keep their key keep
// their item (and its state); the rest are popped and pushed. `baseDepth` items below the pages
// belong to the stack itself (the shell under the root navigator).
StackView {
    id: stack

    property var pages: []
    property int baseDepth: 0
    property Router router

    function keyAt(index) {
        const item = stack.get(index, StackView.DontLoad)
        return item ? item.pageKey : -1
    }

    function sync() {
        let keep = 0
        while (keep < pages.length && keep + baseDepth < stack.depth
               && keyAt(keep + baseDepth) === pages[keep].key) {
            // A kept page may have been opened again with other query values.
            const kept = stack.get(keep + baseDepth, StackView.DontLoad) as RoutePage
            if (kept && kept.page.location !== pages[keep].location)
                kept.page = pages[keep]
            ++keep
        }
        const transition = keep + baseDepth < stack.depth && keep === pages.length
                         ? StackView.PopTransition : StackView.PushTransition
        if (keep + baseDepth < stack.depth) {
            if (keep + baseDepth === 0)
                stack.clear(StackView.Immediate)
            else
                stack.pop(stack.get(keep + baseDepth - 1), keep === pages.length ? transition : StackView.Immediate)
        }
        for (let i = keep; i < pages.length; ++i)
            stack.push(routePage, {page: pages[i], router: stack.router},
                       i === pages.length - 1 && stack.depth > 0 ? StackView.PushTransition : StackView.Immediate)
    }

    onPagesChanged: sync()
    Component.onCompleted: sync()

    Component {
        id: routePage
        RoutePage {}
    }
}
