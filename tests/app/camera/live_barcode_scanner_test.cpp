/*
 * Feeds drawn frames through a synthetic camera system into the live barcode scanner and checks
 * which codes it reports. An override puts the synthetic system in place for the length of a scope
 * and has to be there before start() looks for a camera. The first test sends each frame itself to
 * show that a code held in view counts once and a different one counts again. The second starts
 * without a usable camera and reads the error name and the text for the view.
 */
#include "app/camera/live_barcode_scanner.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"

#include "scenes/scene_images.h"
#include "support/synthetic_camera.h"
#include "support/wait_until.h"

#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// A 1080p frame with an EAN-13 printed on a sleeve in its middle.
QImage frameWithCode(const QString &payload)
{
    QImage frame = syntheticCameraPicture({1920, 1080});
    const QImage code = scenes::barcodeImage(ZXing::BarcodeFormat::EAN13, payload, 4, 220);
    QPainter painter(&frame);
    painter.drawImage(QPoint((frame.width() - code.width()) / 2, (frame.height() - code.height()) / 2), code);
    return frame;
}

TEST(LiveBarcodeScannerTest, ACodeHeldInViewIsReportedOnce)
{
    auto cameras = SyntheticCameraSystem::single();
    cameras->cameraList[0].silent = true; // the test sends every frame itself
    CameraSystemOverride installed(cameras);
    const QImage first = frameWithCode("4006381333931");
    const QImage second = frameWithCode("9780201379624");

    LiveBarcodeScanner scanner;
    QSignalSpy codes(&scanner, &LiveBarcodeScanner::codeDetected);
    scanner.start();
    EXPECT_TRUE(scanner.running());
    EXPECT_GE(scanner.previewId(), 0);
    EXPECT_TRUE(scanner.unavailableText().isEmpty());
    // One frame every few milliseconds, as a camera would send them.
    const auto hold = [&](const QImage &frame, int count) {
        // The condition is never true, so waitUntil serves as a pause of 10 ms between frames.
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(cameras->sendFrame(frame));
            waitUntil([] { return false; }, std::chrono::milliseconds(10));
        }
    };
    // The frame is sent again on each poll, since a single one need not lead to a report straight
    // away.
    ASSERT_TRUE(waitUntil([&] { return cameras->sendFrame(first) && codes.count() > 0; }));
    // Forty more frames and a further 200 ms leave time for a late second report, which the count
    // of one would reveal.
    hold(first, 40);
    waitUntil([] { return false; }, std::chrono::milliseconds(200));
    ASSERT_EQ(codes.count(), 1);
    EXPECT_EQ(codes.first().first().toString(), QStringLiteral("4006381333931"));

    // Another code in view is new.
    ASSERT_TRUE(waitUntil([&] { return cameras->sendFrame(second) && codes.count() == 2; }));
    EXPECT_EQ(codes.last().first().toString(), QStringLiteral("9780201379624"));
    scanner.stop();
    EXPECT_FALSE(scanner.running());
}

TEST(LiveBarcodeScannerTest, WithoutACameraTheViewSaysWhy)
{
    CameraSystemOverride installed(std::make_shared<SyntheticCameraSystem>());
    LiveBarcodeScanner scanner;
    scanner.start();
    EXPECT_FALSE(scanner.running());
    EXPECT_EQ(scanner.errorName(), QStringLiteral("camera_not_found"));
    EXPECT_EQ(scanner.unavailableText(), currentL10n().cameraBarcodeUnavailable("camera_not_found"));
    EXPECT_TRUE(scanner.unavailableText().contains("camera_not_found"));

    auto denied = SyntheticCameraSystem::single();
    denied->cameraList[0].denied = true;
    CameraSystemOverride refused(denied);
    // A failed start leaves the scanner ready for another one, and the new error replaces the old.
    scanner.start();
    EXPECT_EQ(scanner.errorName(), QStringLiteral("camera_denied"));
}

} // namespace
