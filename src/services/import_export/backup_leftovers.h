#pragma once

#include <QDateTime>
#include <QString>

namespace quorvale::BackupLeftovers {

// Removes from the temporary folder what a backup or restore that never ended left there (a crash,
// a kill, a power cut): working folders and archives last changed before `startedAt`, so a backup
// running in this process keeps its own. Failures are logged; leftovers only take room.
void removeOlderThan(const QString &tempRoot, const QDateTime &startedAt);

} // namespace quorvale::BackupLeftovers
