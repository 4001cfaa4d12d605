#pragma once

#include "app/settings/settings_controller.h"

namespace quorvale {

// Sync settings whose WebDAV address carried a sign-in ("https://user:secret@host/…"): the user
// name moves to an empty user field, the password to an empty password field (and so into the
// keychain), and the address keeps neither, so no password sits in the settings table, in
// backups or in error texts.
SyncSettings withoutAddressCredentials(SyncSettings settings);

} // namespace quorvale
