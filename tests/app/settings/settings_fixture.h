#pragma once

#include "app/settings/settings_controller.h"
#include "app/settings/synced_preferences.h"
#include "data/db/app_database.h"

#include "support/await.h"
#include "support/in_memory_secret_store.h"
#include "support/test_folder.h"

#include <QTest>

namespace quorvale::test {

// A settings controller over a real database file and an in-memory secret store.
struct SettingsFixture {
    TestFolder folder;
    std::shared_ptr<AppDatabase> db = AppDatabase::open(folder.file(QStringLiteral("quorvale.sqlite")));
    std::shared_ptr<SyncedPreferences> synced = std::make_shared<SyncedPreferences>(db);
    std::shared_ptr<InMemorySecretStore> secrets = std::make_shared<InMemorySecretStore>();
    std::unique_ptr<SettingsController> controller;

    SettingsController &load(const QString &environmentDeviceName = QStringLiteral("host"))
    {
        controller = std::make_unique<SettingsController>(db, synced, secrets, environmentDeviceName);
        await(controller->load());
        return *controller;
    }
    const AppSettingsState &state() const { return *controller->state(); }

    std::optional<QString> local(const QString &key) { return await(db->getSetting(key)); }
    void setLocal(const QString &key, const std::optional<QString> &value) { await(db->setSetting(key, value)); }
    // The stored synchronised value: none without a row, "" for a deleted one.
    std::optional<QString> syncedValue(const QString &key)
    {
        const auto stored = await(synced->readStored({key}));
        return stored.contains(key) ? std::optional(stored.value(key)) : std::nullopt;
    }
    // Lets table notices and the re-reads they cause run.
    void settle() { QTest::qWait(200); }
};

} // namespace quorvale::test
