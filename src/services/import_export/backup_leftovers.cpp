/*
 * Sweeps two places under the temporary root: the work folders directly inside it, recognised by
 * their name prefix, and the files in the archive folder, where age alone decides. Both go through
 * one delete helper that logs a failure and lets the sweep carry on.
 */
#include "services/import_export/backup_leftovers.h"

#include "services/import_export/backup_manifest.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace quorvale::BackupLeftovers {
namespace {

bool isWorkingFolder(const QString &name)
{
    return name.startsWith(backup_format::backupWorkPrefix) || name.startsWith(backup_format::restoreWorkPrefix);
}

void removeEntry(const QFileInfo &entry)
{
    // A link is removed as a link: nothing outside the temporary folder is followed.
    const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(entry.absoluteFilePath()).removeRecursively()
                                                            : QFile::remove(entry.absoluteFilePath());
    if (!removed)
        qWarning().noquote() << "Quorvale: could not remove the leftover" << entry.absoluteFilePath();
}

} // namespace

void removeOlderThan(const QString &tempRoot, const QDateTime &startedAt)
{
    const QDir root(tempRoot);
    // The comparison is strict, so an entry modified at exactly startedAt stays.
    const auto older = [&startedAt](const QFileInfo &entry) { return entry.lastModified() < startedAt; };
    for (const QFileInfo &entry : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (isWorkingFolder(entry.fileName()) && older(entry))
            removeEntry(entry);
    }
    const QDir archives(root.filePath(backup_format::archiveFolder));
    // A missing archive folder gives an empty list, so no check for its existence is needed.
    for (const QFileInfo &entry : archives.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (older(entry))
            removeEntry(entry);
    }
}

} // namespace quorvale::BackupLeftovers
