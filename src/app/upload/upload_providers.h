#pragma once

#include "app/providers/providers.h"

namespace quorvale {

class ContributionService;
class MusicBrainzAccount;
class UploadController;
class UploadService;

// The one upload controller of the application run; it recomputes its state whenever the upload
// service is rebuilt.
extern const Provider<UploadController> uploadProvider;
// The upload as the settings ask for it; rebuilt when the upload switches, the Discogs token or the
// MusicBrainz sign-in change.
extern const Provider<const UploadService> uploadServiceProvider;
// The MusicBrainz account of the stored application and sign-in. Other settings leave it alone:
// its access token lives in it. New refresh tokens are stored through the settings.
extern const Provider<MusicBrainzAccount> musicBrainzAccountProvider;
extern const Provider<const ContributionService> contributionServiceProvider;

} // namespace quorvale
