#pragma once

#include "app/settings/app_settings_state.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quorvale {

// Which store holds a key: the local settings table, the synchronised preferences or the secret
// store.
enum class SettingStore { local, synced, secret };

// One stored key: where it lives and how its text maps onto the settings state.
struct SettingKey {
    QString key;
    SettingStore store;
    // Applies a stored text to the state; none (absent) leaves the state's value as it is, so a
    // default state gives each key's default.
    std::function<void(AppSettingsState &, const QString &)> decode;
    // The stored form of the state's value; none removes the key.
    std::function<std::optional<QString>(const AppSettingsState &)> encode;
};

namespace setting_keys {
// Every key, local ones first, then the synchronised ones, then the secrets, each group in the
// order of the state's fields.
const QList<SettingKey> &all();
const SettingKey &byName(const QString &key);
// The ten synchronised keys, in their order.
QStringList synced();
// The secrets in the order they are read at start.
QStringList secretsInReadOrder();
void apply(AppSettingsState &state, const QString &key, const std::optional<QString> &stored);
} // namespace setting_keys

} // namespace quorvale
