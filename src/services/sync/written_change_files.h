#pragma once

#include <QCoroTask>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace quorvale {

class AppDatabase;

// The change files this device wrote into its folder, each name with its size in bytes, kept as the
// local setting "sync.writtenChangeFiles" so that a run notices a file of its own that the storage
// has lost, cut short or replaced, and writes it again: until then every other device waits at it.
// The record names the device it speaks for: a database restored from a backup carries the former
// device's record, which says nothing about the new device's folder.
class WrittenChangeFiles {
public:
    static const QString settingKey;

    // The stored record of `device`; empty when none is stored, it names another device or it does
    // not read.
    static QCoro::Task<WrittenChangeFiles> load(AppDatabase &database, QString device);

    std::optional<qint64> sizeOf(const QString &name) const;
    void record(const QString &name, qint64 size);
    // Forgets every file but these: a file gone from the storage is written anew, maybe in another size.
    void keepOnly(const QSet<QString> &names);
    // Stores the record when it changed since it was loaded.
    QCoro::Task<void> store(AppDatabase &database);

private:
    QString _device;
    QMap<QString, qint64> _sizes;
    bool _changed = false;
};

} // namespace quorvale
