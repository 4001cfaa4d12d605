#pragma once

#include "app/platform/file_dialogs.h"

#include <QByteArray>
#include <QCoroTask>
#include <QStringList>

#include <functional>
#include <optional>

namespace quorvale {

// A folder the user chose for sync: its path and, where the platform has one, an access token.
struct PickedSyncFolder {
    std::optional<QString> bookmark;
    QString path;
};

// File open, save and folder dialogs for every screen.
class FileService {
public:
    virtual ~FileService() = default;

    virtual QCoro::Task<QStringList> pickImages() = 0;
    // `extensions` without dots ("csv", "zip"); none when cancelled.
    virtual QCoro::Task<std::optional<QString>> pickFile(QStringList extensions, QString title) = 0;
    // Writes the bytes where the user chose; gives that path or none when cancelled.
    virtual QCoro::Task<std::optional<QString>> saveFile(QByteArray bytes, QString suggestedName,
                                                         QString mimeType = QStringLiteral("application/octet-stream")) = 0;
    virtual QCoro::Task<std::optional<QString>> saveExistingFile(QString suggestedName, QString path) = 0;
    virtual QCoro::Task<std::optional<PickedSyncFolder>> pickSyncFolder() = 0;
};

class PlatformFileService : public FileService {
public:
    using FolderPicker = std::function<QCoro::Task<std::optional<PickedSyncFolder>>()>;

    // The folder picker defaults to the files plugin's "pickFolder".
    explicit PlatformFileService(FileDialogs &dialogs, FolderPicker folderPicker = {});

    QCoro::Task<QStringList> pickImages() override;
    QCoro::Task<std::optional<QString>> pickFile(QStringList extensions, QString title) override;
    QCoro::Task<std::optional<QString>> saveFile(QByteArray bytes, QString suggestedName,
                                                 QString mimeType = QStringLiteral("application/octet-stream")) override;
    QCoro::Task<std::optional<QString>> saveExistingFile(QString suggestedName, QString path) override;
    QCoro::Task<std::optional<PickedSyncFolder>> pickSyncFolder() override;

    // Reads a whole file; throws std::runtime_error naming the path when it cannot.
    static QByteArray readFile(const QString &path);
    // Writes through a temporary file that replaces the target only when complete.
    static void writeFile(const QString &path, const QByteArray &bytes);

private:
    FileDialogs &_dialogs;
    FolderPicker _folderPicker;
};

} // namespace quorvale
