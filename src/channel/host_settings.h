#pragma once

#include <QString>

namespace quorvale::host {

// The host's own preferences (window frame, renderer override, plugin flags) live in one
// QSettings file under these names.
inline const QString kHostSettingsOrganization = QStringLiteral("quorvale");
inline const QString kHostSettingsApplication = QStringLiteral("quorvale");

} // namespace quorvale::host
