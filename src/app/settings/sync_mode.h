#pragma once

#include <QString>

namespace quorvale {

// The device sync transport, stored by name.
enum class SyncMode { off, webdav, folder };

QString syncModeName(SyncMode mode);
// Exact names only; none or anything else is off.
SyncMode parseSyncMode(const QString &name);
// "SyncMode.webdav"
QString describe(SyncMode mode);
// The localised name from the current catalogue.
QString syncModeLabel(SyncMode mode);

} // namespace quorvale
