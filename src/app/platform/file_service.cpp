/*
 * Carries out the file tasks of the screens: it asks for a path through FileDialogs, or for a sync
 * folder through the folder picker, and then reads or writes. A cancelled dialog ends a task with
 * an empty list or no value before a file is written. Failures in reading or writing are thrown
 * and reach whoever awaits the task.
 */
#include "app/platform/file_service.h"

#include "l10n/l10n_lookup.h"
#include "quor_files/lib/quor_files.h"

#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace quorvale {
namespace {

// Copies the plugin's result into the application's own type, so callers do not depend on the
// plugin.
QCoro::Task<std::optional<PickedSyncFolder>> pickWithFilesPlugin()
{
    auto picking = QuorFiles::pickFolder();
    const std::optional<PickedFolder> picked = co_await std::move(picking);
    if (!picked)
        co_return std::nullopt;
    co_return PickedSyncFolder{picked->bookmark, picked->path};
}

// Named in the interface language, as the dialog around it is.
QStringList imageFilters()
{
    return {currentL10n().albumImagesSection() + QStringLiteral(" (*.jpg *.jpeg *.png *.heic *.webp *.tif *.tiff *.bmp *.gif)")};
}

} // namespace

// An empty picker is replaced here, so pickSyncFolder() can call it without a test. The dialogs
// are held by reference and must outlive the service.
PlatformFileService::PlatformFileService(FileDialogs &dialogs, FolderPicker folderPicker)
    : _dialogs(dialogs), _folderPicker(folderPicker ? std::move(folderPicker) : FolderPicker(pickWithFilesPlugin))
{
}

QCoro::Task<QStringList> PlatformFileService::pickImages()
{
    // Each task is started before it is awaited: GCC 12 destroys the temporaries of a co_await
    // expression twice when the awaited task throws (a dialog that cannot be built does).
    auto opening = _dialogs.open(QString(), imageFilters(), true);
    QStringList paths = co_await std::move(opening);
    // Empty entries are dropped, so a list of nothing but empty paths reads as cancelled.
    paths.removeAll(QString());
    co_return paths;
}

QCoro::Task<std::optional<QString>> PlatformFileService::pickFile(QStringList extensions, QString title)
{
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    // The extensions "csv" and "zip" give "(*.csv *.zip)". Without extensions this would be "()",
    // so an empty filter list is passed on instead.
    const QStringList filters{QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(' ')))};
    auto opening = _dialogs.open(title, extensions.isEmpty() ? QStringList() : filters, false);
    const QStringList paths = co_await std::move(opening);
    if (paths.isEmpty() || paths.constFirst().isEmpty())
        co_return std::nullopt;
    co_return paths.constFirst();
}

QCoro::Task<std::optional<QString>> PlatformFileService::saveFile(QByteArray bytes, QString suggestedName, QString)
{
    auto asking = _dialogs.save({}, suggestedName);
    const std::optional<QString> target = co_await std::move(asking);
    if (!target || target->isEmpty())
        co_return std::nullopt;
    writeFile(*target, bytes);
    co_return target;
}

QCoro::Task<std::optional<QString>> PlatformFileService::saveExistingFile(QString suggestedName, QString path)
{
    // Read before the dialog opens, so a source that cannot be opened fails without asking the
    // user for a target.
    const QByteArray bytes = readFile(path);
    auto saving = saveFile(bytes, suggestedName);
    co_return co_await std::move(saving);
}

QCoro::Task<std::optional<PickedSyncFolder>> PlatformFileService::pickSyncFolder()
{
    auto picking = _folderPicker();
    co_return co_await std::move(picking);
}

QByteArray PlatformFileService::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
    return file.readAll();
}

void PlatformFileService::writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // The order matters: commit() runs only after a full write. A failed or short write skips it,
    // and QSaveFile then discards its temporary file and leaves the target as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

} // namespace quorvale
