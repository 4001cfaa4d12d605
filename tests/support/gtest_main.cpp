// Test entry: one application object for the whole program, offscreen, with the user's data and
// configuration folders pointed at a private temporary folder so no test touches real data.
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    QStandardPaths::setTestModeEnabled(false);
    // GStreamer keeps its plugin list in the cache folder; one list for all test programs of the
    // build spares every program a scan of all plugins, which under parallel runs takes longer
    // than the tests that play sound.
    if (!qEnvironmentVariableIsSet("GST_REGISTRY"))
        qputenv("GST_REGISTRY", QUORVALE_GST_REGISTRY);

    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quorvale-test"));
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
