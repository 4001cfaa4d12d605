import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale
import QuorvaleTest

Item {
    id: root
    width: 1360
    height: 880

    Component {
        id: screenComponent
        CoverCameraScreen { anchors.fill: parent }
    }

    SignalSpy { id: closedSpy; signalName: "closed" }

    TestCase {
        name: "CoverCamera"
        when: windowShown

        function open(props) {
            CameraFixture.reset()
            if (App.status !== App.Ready) {
                testFiles.useFreshDataFolder()
                App.start()
                tryCompare(App, "status", App.Ready, 10000)
            }
            CameraFixture.install(App)
            if (props && props.setup)
                props.setup()
            const screen = createTemporaryObject(screenComponent, root, props && props.media ? {media: props.media} : {})
            closedSpy.clear()
            closedSpy.target = screen
            return screen
        }
        function live(screen) {
            tryCompare(screen.model, "phase", "live", 5000)
            return screen
        }
        function click(screen, name) {
            const item = findChild(screen, name)
            verify(item !== null, name)
            verify(item.visible, name + " visible")
            item.clicked()
        }
        function shoot(screen) {
            click(screen, "cover-shutter")
            tryVerify(() => screen.model.phase !== "processing", 5000)
        }
        function save(item, name) {
            if (TestEnvironment.screenshotDir === "")
                return
            waitForRendering(item)
            wait(250)
            grabImage(item).save(TestEnvironment.screenshotDir + "/" + name)
        }
        function cleanup() {
            AppLanguage.apply("en")
            root.width = 1360
            root.height = 880
        }

        function test_phasesFromStartToUse() {
            const screen = live(open({setup: () => { CameraFixture.delayMs = 150 }}))
            compare(findChild(screen, "cover-hint").text, L10n.coverCameraHintLp)
            verify(findChild(screen, "cover-frame-lp") !== null)
            // One camera without light: close, title and an empty space 48 wide.
            verify(!findChild(screen, "cover-light").visible)
            verify(!findChild(screen, "cover-camera-choice").visible)
            compare(findChild(screen, "cover-top-spacer").width, 48)

            // LP/CD changes the frame at once.
            const lpWidth = screen.model.frame.width
            const lpHeight = screen.model.frame.height
            findChild(screen, "cover-format-cd").clicked()
            compare(screen.model.format, "cd")
            verify(findChild(screen, "cover-frame-cd") !== null)
            verify(screen.model.frame.width > lpWidth, "a CD is wider than high")
            compare(screen.model.frame.height, lpHeight)
            compare(findChild(screen, "cover-hint").text, L10n.coverCameraHintCd)

            click(screen, "cover-shutter")
            compare(screen.model.phase, "processing")
            verify(!findChild(screen, "cover-shutter").enabled)
            tryCompare(screen.model, "phase", "review", 5000)
            compare(findChild(screen, "cover-review-title").text, L10n.coverCameraDetected)
            click(screen, "cover-use")
            compare(closedSpy.count, 1)
            compare(closedSpy.signalArguments[0][0], true)
            compare(closedSpy.signalArguments[0][1], screen.model.shotPath)
        }

        function test_brightnessReadingsAndLightCycling() {
            const screen = live(open({setup: () => { CameraFixture.torch = true }}))
            const light = findChild(screen, "cover-light")
            verify(light.visible)
            for (const level of [0.1, 0.1, 0.3, 0.1])
                CameraFixture.brightness(level)
            compare(screen.model.lightOn, false)
            for (const level of [0.2, 0.1, 0.1])
                CameraFixture.brightness(level)
            compare(screen.model.lightOn, false, "0.2 is not dark")
            CameraFixture.brightness(0.1)
            compare(screen.model.lightOn, true, "the third dark reading in a row")
            compare(CameraFixture.torchCalls, [true])
            for (let i = 0; i < 4; ++i)
                CameraFixture.brightness(0.6)
            CameraFixture.brightness(0.5)
            compare(screen.model.lightOn, true, "0.5 is not bright")
            for (let i = 0; i < 5; ++i)
                CameraFixture.brightness(0.9)
            compare(screen.model.lightOn, false)
            compare(CameraFixture.torchCalls, [true, false])

            light.clicked()
            compare(screen.model.lightMode, "on")
            compare(screen.model.lightOn, true)
            for (let i = 0; i < 6; ++i)
                CameraFixture.brightness(0.9)
            compare(screen.model.lightOn, true, "readings change nothing outside auto")
            light.clicked()
            compare(screen.model.lightMode, "off")
            compare(screen.model.lightOn, false)
            light.clicked()
            compare(screen.model.lightMode, "auto")
            compare(screen.model.lightOn, false)
            compare(CameraFixture.torchCalls, [true, false, true, false])
        }

        function test_glareFlowWithAmberFrameAndCancel() {
            const screen = live(open({setup: () => { CameraFixture.glare = [0.004, 0.1, 0.1, 0.3, 0.0039] }}))
            shoot(screen)
            verify(findChild(screen, "cover-glare").visible)
            click(screen, "cover-glare-remove")
            compare(screen.model.phase, "live")
            compare(findChild(screen, "cover-hint").text, L10n.coverCameraGlareStep2)
            verify(findChild(screen, "cover-glare-cancel").visible)
            verify(!findChild(screen, "cover-format").visible)
            verify(findChild(screen, "cover-frame-lp").glare, "amber corners")
            shoot(screen)
            compare(screen.model.phase, "live")
            compare(findChild(screen, "cover-hint").text, L10n.coverCameraGlareStep3)
            shoot(screen)
            tryCompare(screen.model, "phase", "review", 5000)
            compare(CameraFixture.merges, 1)
            verify(!findChild(screen, "cover-adjust").visible, "a merged shot has no raw picture")
            verify(!findChild(screen, "cover-glare").visible)

            // Cancel while collecting returns to the normal live view.
            click(screen, "cover-retake")
            shoot(screen)
            verify(findChild(screen, "cover-glare").visible, "0.3 offers removal")
            click(screen, "cover-glare-remove")
            click(screen, "cover-glare-cancel")
            compare(screen.model.glareShots, 0)
            verify(findChild(screen, "cover-format").visible)
            verify(!findChild(screen, "cover-frame-lp").glare)
            shoot(screen)
            verify(!findChild(screen, "cover-glare").visible, "0.0039 does not")
        }

        function test_aFailedCaptureDropsTheGlareShots() {
            const screen = live(open({setup: () => { CameraFixture.glare = [0.1, 0.1] }}))
            shoot(screen)
            click(screen, "cover-glare-remove")
            shoot(screen)
            compare(screen.model.glareShots, 2)
            CameraFixture.pictureError = "sensor"
            shoot(screen)
            compare(screen.model.phase, "live")
            compare(screen.model.glareShots, 0)
            compare(findChild(screen, "cover-hint").text, L10n.coverCameraHintLp)
            verify(findChild(screen, "cover-format").visible)
            compare(findChild(screen, "cover-error").text, L10n.msg.coverCameraCaptureFailed("sensor"))
        }

        function test_theCornerButtonFollowsTheCropKind() {
            let screen = live(open({setup: () => { CameraFixture.crop = "frame" }}))
            shoot(screen)
            const adjust = findChild(screen, "cover-adjust")
            compare(adjust.text, L10n.coverCameraSetCorners)
            compare(adjust.kind, "filled")
            compare(findChild(screen, "cover-review-title").text, L10n.coverCameraFrameCrop)
            click(screen, "cover-retake")
            CameraFixture.crop = "detected"
            shoot(screen)
            compare(adjust.text, L10n.coverCameraAdjustCorners)
            compare(adjust.kind, "outlined")
        }

        function test_cornerEditorClampsResetsAndStraightens() {
            const screen = live(open())
            shoot(screen)
            click(screen, "cover-adjust")
            const editor = screen.cornerEditor
            tryCompare(editor, "visible", true)
            const start = editor.model.points
            compare(start, [0.3, 0.22, 0.7, 0.24, 0.69, 0.78, 0.29, 0.76])
            const area = findChild(editor, "corner-area")
            const handle = findChild(editor, "corner-0")
            waitForRendering(editor)
            // Dragged far beyond the picture: it stops at the edge.
            mouseDrag(handle, 24, 24, -area.width, -area.height)
            compare(editor.model.points[0], 0)
            compare(editor.model.points[1], 0)
            click(editor, "corner-reset")
            compare(editor.model.points, start)

            // Straighten without a drag returns the starting values.
            click(editor, "corner-apply")
            tryCompare(screen.model, "phase", "review", 5000)
            compare(CameraFixture.adjusted, start)
            compare(findChild(screen, "cover-review-title").text, L10n.coverCameraManual)

            // Cancel leaves the review as it was; a failed adjustment keeps the shot and says why.
            click(screen, "cover-adjust")
            click(editor, "corner-cancel")
            verify(!editor.visible)
            compare(screen.model.phase, "review")
            CameraFixture.adjustError = "bent"
            click(screen, "cover-adjust")
            click(editor, "corner-apply")
            tryCompare(screen.model, "phase", "review", 5000)
            compare(screen.model.shotCrop, "manual")
            compare(screen.model.error, L10n.msg.coverCameraStraightenFailed("bent"))
        }

        function test_failureViewOffersAnImageOrCancel() {
            const screen = open({setup: () => { CameraFixture.startError = L10n.cameraNotFound }})
            tryCompare(screen.model, "phase", "failed", 5000)
            compare(findChild(screen, "cover-failed").text, L10n.cameraNotFound)
            click(screen, "cover-system-camera")
            compare(closedSpy.count, 1)
            compare(closedSpy.signalArguments[0][0], true)
            compare(closedSpy.signalArguments[0][1], "")
            const other = open({setup: () => { CameraFixture.startError = "x" }})
            tryCompare(other.model, "phase", "failed", 5000)
            click(other, "cover-failed-cancel")
            compare(closedSpy.count, 1)
            compare(closedSpy.signalArguments[0][0], false)
        }

        function test_cameraChoiceSwitchesOnlyToAnotherCamera() {
            const screen = live(open({setup: () => {
                CameraFixture.cameras = [{id: "a", name: "Desk camera"}, {id: "b", name: "Document camera"}]
            }}))
            const choice = findChild(screen, "cover-camera-choice")
            tryVerify(() => choice.visible)
            compare(choice.text, "Desk camera")
            screen.model.switchCamera("a")
            compare(CameraFixture.switches, [])
            screen.model.switchCamera("b")
            tryCompare(screen.model, "phase", "live", 5000)
            compare(CameraFixture.switches, ["b"])
            compare(choice.text, "Document camera")
            CameraFixture.switchError = "busy"
            screen.model.switchCamera("a")
            tryCompare(screen.model, "phase", "live", 5000)
            compare(screen.model.error, L10n.msg.coverCameraSwitchFailed("busy"))
        }

        function test_takeCoverPhotosFallsBackToTheFileDialog() {
            // The window's host shows the screen; "Choose image" there opens the file dialog.
            testFiles.useFreshDataFolder()
            FakeFiles.clear()
            FakeFiles.install(App)
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            CameraFixture.reset()
            CameraFixture.startError = "none"
            CameraFixture.install(App)
            const host = createTemporaryObject(hostComponent, root)
            const probe = createTemporaryObject(captureProbe, root)
            probe.take(App)
            const page = host.page
            tryCompare(page, "visible", true)
            tryVerify(() => host.screen !== null && findChild(host.screen, "cover-system-camera") !== null, 5000)
            const button = findChild(host.screen, "cover-system-camera")
            tryVerify(() => button.visible, 5000)
            button.clicked()
            tryVerify(() => FakeFiles.requests.some(r => r.kind === "images"), 5000)
            tryCompare(probe, "done", true)
            compare(probe.cropped, false)
            tryCompare(page, "visible", false)

            // Closing the page gives nothing and no dialog.
            FakeFiles.clear()
            probe.take(App)
            tryCompare(page, "visible", true)
            page.close()
            tryCompare(probe, "done", true)
            compare(FakeFiles.requests.length, 0)
        }

        function test_screenshots_data() {
            return [{tag: "en", language: "en"}, {tag: "de", language: "de"}, {tag: "ja", language: "ja"}]
        }
        function test_screenshots(data) {
            if (TestEnvironment.screenshotDir === "")
                skip("no screenshot folder")
            AppLanguage.apply(data.language)
            for (const size of [[1360, 880], [820, 600]]) {
                root.width = size[0]
                root.height = size[1]
                const tag = data.language + "-" + size[0]
                const screen = live(open({setup: () => {
                    CameraFixture.glare = [0.05]
                    CameraFixture.cameras = [{id: "a", name: "Integrated Camera"}, {id: "b", name: "USB Camera"}]
                }}))
                wait(300)
                save(screen, "cover-camera-live-" + tag + ".png")
                shoot(screen)
                save(screen, "cover-camera-review-" + tag + ".png")
                click(screen, "cover-adjust")
                save(screen, "cover-camera-corners-" + tag + ".png")
                screen.destroy()
            }
        }
    }

    Component {
        id: hostComponent
        CoverCameraHost {}
    }
    Component {
        id: captureProbe
        CoverPhotosProbe {}
    }
}
