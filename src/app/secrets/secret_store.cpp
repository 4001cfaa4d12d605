/*
 * Counts the Discogs token and the MusicBrainz client id and secret as shared, other keys not.
 */
#include "app/secrets/secret_store.h"

namespace quorvale::secret_keys {

bool isShared(const QString &key)
{
    return key == discogsToken || key == musicBrainzClientId || key == musicBrainzClientSecret;
}

} // namespace quorvale::secret_keys
