/*
 * Gives provider tests a ready container: it opens an environment on a database file in a
 * temporary folder, puts it in the place of environmentProvider and waits until the settings are
 * loaded.
 */
#pragma once

#include "app/providers/app_providers.h"
#include "app/settings/settings_controller.h"
#include "app/startup/app_environment.h"

#include "support/await.h"
#include "support/in_memory_secret_store.h"
#include "support/test_folder.h"

#include <QTest>

#include <gtest/gtest.h>

namespace quorvale::test {

// A provider container over a fresh environment in a temporary folder, its settings loaded.
struct Container {
    // Members are destroyed in reverse order, so `providers` lets go of its objects before the
    // folder with the database file goes.
    test::TestFolder folder;
    std::shared_ptr<test::InMemorySecretStore> secrets = std::make_shared<test::InMemorySecretStore>();
    Providers providers;

    Container()
    {
        auto environment = test::await(AppEnvironment::initialize({folder.file("quorvale.sqlite"), secrets, {}}));
        // The override comes before the first read, because a provider that depends on the
        // environment throws while it is missing.
        providers.overrideWith(environmentProvider, environment);
        auto settings = providers.read(settingsProvider);
        EXPECT_TRUE(QTest::qWaitFor([&] { return settings->isLoaded(); }, 5000));
    }
    SettingsController &settings() { return *providers.read(settingsProvider); }
};

} // namespace quorvale::test
