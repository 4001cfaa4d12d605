/*
 * Checks how a main window's frame travels through the settings: setting up a window applies a
 * saved frame, and closing the window stores the current one. Each test writes to an INI file in
 * its own folder, so no frame leaks from one test into another.
 */
#include "host/main_window.h"
#include "host/window_frame.h"

#include "support/test_folder.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QQuickWindow>
#include <QSettings>

#include <gtest/gtest.h>

using quorvale::host::MainWindow;

TEST(MainWindow, SetsTitleAndMinimumAndRestoresTheSavedFrame)
{
    quorvale::test::TestFolder folder;
    QSettings settings(folder.file("host.conf"), QSettings::IniFormat);

    QQuickWindow fresh;
    MainWindow::setUp(&fresh, settings, nullptr);
    EXPECT_EQ(fresh.title(), "Quorvale");
    EXPECT_EQ(fresh.minimumSize(), QSize(820, 600));

    const QRect saved(100, 50, 1000, 700);
    MainWindow::saveFrame(settings, saved);
    QQuickWindow restored;
    MainWindow::setUp(&restored, settings, nullptr);
    EXPECT_EQ(restored.geometry(), saved);
}

TEST(MainWindow, IgnoresASavedFrameBelowTheMinimum)
{
    quorvale::test::TestFolder folder;
    QSettings settings(folder.file("host.conf"), QSettings::IniFormat);
    // 300 by 200 is below the 820 by 600 minimum, so the entry reads as absent, just like text
    // that is no rectangle.
    MainWindow::saveFrame(settings, QRect(0, 0, 300, 200));
    EXPECT_EQ(MainWindow::savedFrame(settings), std::nullopt);
    settings.setValue("QuorvaleMainWindow/geometry", "not a rectangle");
    EXPECT_EQ(MainWindow::savedFrame(settings), std::nullopt);
}

TEST(MainWindow, SavesTheFrameWhenTheWindowCloses)
{
    quorvale::test::TestFolder folder;
    QSettings settings(folder.file("host.conf"), QSettings::IniFormat);
    QQuickWindow window;
    MainWindow::setUp(&window, settings, nullptr);
    window.setGeometry(QRect(10, 20, 900, 640));
    window.show();
    QCloseEvent close;
    // sendEvent delivers the close before returning, so the frame can be read back at once.
    QCoreApplication::sendEvent(&window, &close);
    EXPECT_EQ(MainWindow::savedFrame(settings), QRect(10, 20, 900, 640));
}
