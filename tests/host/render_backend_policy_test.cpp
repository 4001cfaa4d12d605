/*
 * Checks the renderer choice in three separate steps: what an optional override decides, how a
 * stored setting becomes that override, and that install() answers with a value once until the
 * test reset clears it.
 */
#include "host/render_backend_policy.h"

#include "support/test_folder.h"

#include <QSettings>

#include <gtest/gtest.h>

using quorvale::host::RenderBackendPolicy;

TEST(RenderBackendPolicy, OverrideDecidesTheRenderer)
{
    const auto keep = RenderBackendPolicy::decide(std::nullopt);
    EXPECT_FALSE(keep.useSoftwareRenderer);
    EXPECT_TRUE(keep.logLine.isEmpty());

    const auto explicitDefault = RenderBackendPolicy::decide(true);
    EXPECT_FALSE(explicitDefault.useSoftwareRenderer);
    EXPECT_TRUE(explicitDefault.logLine.isEmpty());

    const auto software = RenderBackendPolicy::decide(false);
    EXPECT_TRUE(software.useSoftwareRenderer);
    EXPECT_TRUE(software.logLine.startsWith("Quorvale: "));
    EXPECT_TRUE(software.logLine.contains("false"));
}

TEST(RenderBackendPolicy, ReadsTheOverrideFromTheSettingsFile)
{
    quorvale::test::TestFolder folder;
    QSettings settings(folder.file("host.conf"), QSettings::IniFormat);
    EXPECT_EQ(RenderBackendPolicy::readOverride(settings), std::nullopt);

    struct Case {
        QVariant stored;
        bool expected;
    };
    // Any stored value here counts as an override, so garbage and the empty text come back as
    // false, not as nullopt; through decide() that means the software renderer. The INI format
    // keeps text, so true and 1 are read back as "true" and "1".
    const Case cases[] = {{true, true},     {false, false},  {"true", true}, {"false", false},
                          {1, true},        {0, false},      {"garbage", false}, {"", false}};
    for (const Case &c : cases) {
        settings.setValue(RenderBackendPolicy::kOverrideKey, c.stored);
        settings.sync();
        QSettings reread(folder.file("host.conf"), QSettings::IniFormat);
        EXPECT_EQ(RenderBackendPolicy::readOverride(reread), c.expected) << c.stored.toString().toStdString();
    }
}

TEST(RenderBackendPolicy, InstallsOncePerProcess)
{
    quorvale::test::TestFolder folder;
    QSettings settings(folder.file("host.conf"), QSettings::IniFormat);
    settings.setValue(RenderBackendPolicy::kOverrideKey, true);
    // The install guard lasts for the process, so it is cleared first in case an earlier test has
    // set it, and again at the end for later ones.
    RenderBackendPolicy::resetForTesting();
    ASSERT_TRUE(RenderBackendPolicy::install(settings).has_value());
    EXPECT_FALSE(RenderBackendPolicy::install(settings).has_value());
    RenderBackendPolicy::resetForTesting();
}
