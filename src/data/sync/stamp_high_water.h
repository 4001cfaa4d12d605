#pragma once

#include "core/hlc.h"

#include <QString>

#include <optional>

namespace quorvale {

class DatabaseConnection;

// The highest stamp this device has issued or absorbed, kept as a local setting so that a start
// need not read every field clock to restore the clock. The change recorder stores it in the
// transaction of every run that moved the clock, so it is never below a stored field clock. Whatever
// replaces the field clocks wholesale (a restore) replaces or removes it with them.
namespace StampHighWater {

// The local setting that holds the stamp's text form.
const QString &settingKey();

// The stored stamp; when none is stored or it no longer parses, the largest stamp the field clocks
// hold, which is then stored. Stamps that do not parse are skipped; nothing when none parses.
std::optional<Hlc> load(DatabaseConnection &connection);

// Replaces the stored stamp. Watchers of the settings are not told: no setting they read changed.
void store(DatabaseConnection &connection, const Hlc &stamp);

// The largest stamp among the field clocks by value, whatever text form each was stored in.
std::optional<Hlc> scanFieldClocks(DatabaseConnection &connection);

} // namespace StampHighWater

} // namespace quorvale
