/*
 * Converts a sync mode to and from its stored name and gives its label in the current language.
 */
#include "app/settings/sync_mode.h"

#include "l10n/l10n_lookup.h"

#include <array>

namespace quorvale {
namespace {
// Indexed by the enum's value, so the order has to match SyncMode.
constexpr std::array<const char *, 3> names{"off", "webdav", "folder"};
}

QString syncModeName(SyncMode mode)
{
    return QString::fromLatin1(names[size_t(mode)]);
}

SyncMode parseSyncMode(const QString &name)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (name == QLatin1String(names[i]))
            return SyncMode(i);
    return SyncMode::off;
}

QString describe(SyncMode mode)
{
    return QStringLiteral("SyncMode.") + syncModeName(mode);
}

QString syncModeLabel(SyncMode mode)
{
    const AppLocalizations &l10n = currentL10n();
    switch (mode) {
    case SyncMode::webdav:
        return l10n.appSyncModeWebdav();
    case SyncMode::folder:
        return l10n.appSyncModeFolder();
    case SyncMode::off:
        break;
    }
    // Reached for off and for a value outside the enum.
    return l10n.appSyncModeOff();
}

} // namespace quorvale
