#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>

namespace quorvale {

class Providers;

// Opens the MusicBrainz release editor seeded with the edition in a web flow; when MusicBrainz
// sends the browser back with the new release's id, links the edition to it. True when linked;
// a missing edition, a closed flow or a redirect without a valid id change nothing.
QCoro::Task<bool> contributeToMusicBrainz(QPointer<Providers> providers, QString editionId);

} // namespace quorvale
