#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorvale {

class AppDatabase;

// The preferences that travel to the user's other devices: rows of "synced_prefs" (id = key,
// value, deleted flag). Reads go to the table; writes go through the writer function, which must
// record them as changes for device sync.
class SyncedPreferences {
public:
    // Writes one preference: a text sets it, none marks its row deleted.
    using Writer = std::function<QCoro::Task<void>(QString key, std::optional<QString> value)>;

    // Without a writer the rows are written directly (no change is recorded).
    explicit SyncedPreferences(std::shared_ptr<AppDatabase> database, Writer writer = {});

    // The stored value of each key that has a row: the value, "" for a deleted row.
    QCoro::Task<QHash<QString, QString>> readStored(QStringList keys) const;
    // The rows of these keys with deleted ones as none (what a received change looks like).
    QCoro::Task<QHash<QString, std::optional<QString>>> readCurrent(QStringList keys) const;
    QCoro::Task<void> write(QString key, std::optional<QString> value) const;

    void setWriter(Writer writer) { _writer = std::move(writer); }
    AppDatabase &database() const { return *_database; }

    static inline const QString table = QStringLiteral("synced_prefs");

private:
    std::shared_ptr<AppDatabase> _database;
    Writer _writer;
};

} // namespace quorvale
