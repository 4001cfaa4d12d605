#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace quorvale {

// A folder the files plugin opened: its path and the bookmark that opens it again.
struct PickedFolder {
    QString path;
    QString bookmark;

    bool operator==(const PickedFolder &) const = default;
};

// One item of a folder listed by the files plugin.
struct FolderEntry {
    QString name;
    bool isDirectory = false;
    std::optional<qint64> size;

    bool operator==(const FolderEntry &) const = default;
};

// The library's side of the channel "quor_files": a folder the user picked, opened again in later
// launches through its bookmark, and file work below it. The plugin's error answers arrive as
// PlatformException; an answer of the wrong shape throws std::runtime_error.
class QuorFiles {
public:
    static inline const QString channelName = QStringLiteral("quor_files");

    // The folder dialog; none when the user cancels it.
    static QCoro::Task<std::optional<PickedFolder>> pickFolder();
    // Opens a saved bookmark; the answer carries a renewed bookmark when the old one was stale.
    static QCoro::Task<PickedFolder> open(QString bookmark);
    static QCoro::Task<QList<FolderEntry>> list(QString root, QString path);
    static QCoro::Task<std::optional<QByteArray>> read(QString root, QString path);
    static QCoro::Task<void> write(QString root, QString path, QByteArray data);
    static QCoro::Task<void> mkdir(QString root, QString path);
    static QCoro::Task<void> remove(QString root, QString path);
    static QCoro::Task<bool> exists(QString root);

private:
    static QVariantMap args(const QString &root, const QString &path, const std::optional<QByteArray> &data = {});
    static QCoro::Task<QVariant> call(QString method, QVariantMap arguments);
};

} // namespace quorvale
