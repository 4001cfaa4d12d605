/*
 * Judges from the stored settings alone whether a service has what it needs; no service is asked.
 */
#include "app/settings/app_settings_state.h"

namespace quorvale {
namespace {
// Blank text counts as missing, just like no text.
bool filled(const std::optional<QString> &text)
{
    return text && !text->trimmed().isEmpty();
}
} // namespace

bool AppSettingsState::hasDiscogs() const
{
    return filled(discogsToken);
}

bool AppSettingsState::hasMusicBrainzApp() const
{
    return filled(musicBrainzClientId) && filled(musicBrainzClientSecret);
}

bool AppSettingsState::musicBrainzLoggedIn() const
{
    // A refresh token without the client id and secret is not a login.
    return hasMusicBrainzApp() && musicBrainzRefreshToken && !musicBrainzRefreshToken->isEmpty();
}

bool AppSettingsState::syncConfigured() const
{
    switch (syncMode) {
    case SyncMode::webdav:
        // Only the address is required; user and password may be empty.
        return !webdavUrl.trimmed().isEmpty();
    case SyncMode::folder:
        return !folderPath.trimmed().isEmpty();
    case SyncMode::off:
        break;
    }
    return false;
}

} // namespace quorvale
