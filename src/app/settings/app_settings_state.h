#pragma once

#include "app/settings/sync_mode.h"
#include "app/settings/theme_mode.h"
#include "services/listen/streaming_service.h"

#include <QString>

#include <optional>

namespace quorvale {

// The current settings, one immutable value per publication. A default-constructed state is what
// everybody sees while the settings load or after loading failed. Change a copy to make a new one.
struct AppSettingsState {
    ThemeMode themeMode = ThemeMode::System;
    QString deviceName;
    QString contact;
    std::optional<QString> discogsToken;
    std::optional<QString> discogsUsername;
    bool downloadCovers = true;
    bool useMusicBrainz = true;
    SyncMode syncMode = SyncMode::off;
    QString webdavUrl;
    QString webdavUser;
    std::optional<QString> webdavPassword;
    QString folderPath;
    std::optional<QString> folderBookmark;
    bool autoSync = true;
    QString preferredMedia = QStringLiteral("vinyl");
    bool uploadDiscogsCollection = false;
    bool uploadDiscogsWants = false;
    std::optional<QString> musicBrainzUser;
    std::optional<QString> musicBrainzCollectionId;
    std::optional<QString> musicBrainzCollectionName;
    std::optional<QString> musicBrainzClientId;
    std::optional<QString> musicBrainzClientSecret;
    std::optional<QString> musicBrainzRefreshToken;
    StreamingServiceSet streamingServices;
    std::optional<QString> language;
    std::optional<QString> currency;

    bool hasDiscogs() const;
    bool hasMusicBrainzApp() const;
    bool musicBrainzLoggedIn() const;
    bool syncConfigured() const;
};

} // namespace quorvale
