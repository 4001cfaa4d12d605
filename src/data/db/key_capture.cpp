#include "data/db/key_capture.h"

// The system's SQLite is built with the pre-update hook; its header declares the functions only
// when told so.
#ifndef SQLITE_ENABLE_PREUPDATE_HOOK
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#endif
#include <sqlite3.h>

#include <algorithm>

#include <cstring>

namespace quorvale {

KeyCapture::KeyCapture(sqlite3 *db) : _db(db)
{
    sqlite3_preupdate_hook(_db, &KeyCapture::hook, this);
}

KeyCapture::~KeyCapture()
{
    sqlite3_preupdate_hook(_db, nullptr, nullptr);
}

int KeyCapture::columnIndex(const QString &table, const QString &column) const
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = "SELECT cid FROM pragma_table_info(?) WHERE name = ?";
    if (sqlite3_prepare_v2(_db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        return -1;
    const QByteArray tableName = table.toUtf8();
    const QByteArray columnName = column.toUtf8();
    sqlite3_bind_text(statement, 1, tableName.constData(), int(tableName.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, columnName.constData(), int(columnName.size()), SQLITE_TRANSIENT);
    const int index = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    return index;
}

void KeyCapture::watch(const QString &table, const QStringList &columns)
{
    auto entry = std::find_if(_watched.begin(), _watched.end(), [&](const Watched &w) { return w.name == table; });
    if (entry == _watched.end())
        entry = _watched.insert(_watched.end(), Watched{table.toUtf8(), table, {}});
    for (const QString &column : columns) {
        const bool known = std::any_of(entry->columns.cbegin(), entry->columns.cend(),
                                       [&](const auto &watched) { return watched.second == column; });
        const int index = columnIndex(table, column);
        // A column the table lacks can never be seen changing: the table stays unknown.
        if (index < 0)
            return;
        if (!known)
            entry->columns.emplace_back(index, column);
    }
    _keys.watch(table);
}

void KeyCapture::hook(void *self, sqlite3 *, int op, const char *schema, const char *table, long long, long long)
{
    if (std::strcmp(schema, "main") == 0)
        static_cast<KeyCapture *>(self)->changed(op, table);
}

void KeyCapture::changed(int op, const char *table)
{
    for (const Watched &watched : _watched) {
        if (std::strcmp(watched.table.constData(), table) != 0)
            continue;
        if (_keys.size(watched.name) > kValueLimit) {
            _keys.markUnknown(watched.name);
            return;
        }
        for (const auto &[index, column] : watched.columns) {
            const auto note = [&](auto read) {
                sqlite3_value *value = nullptr;
                if (read(_db, index, &value) == SQLITE_OK && value && sqlite3_value_type(value) != SQLITE_NULL)
                    _keys.add(watched.name, column, QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value))));
            };
            if (op != SQLITE_INSERT)
                note(sqlite3_preupdate_old);
            if (op != SQLITE_DELETE)
                note(sqlite3_preupdate_new);
        }
        return;
    }
}

ChangedKeys KeyCapture::take(const QSet<QString> &raised)
{
    ChangedKeys taken = std::move(_keys);
    clear();
    for (const QString &table : raised) {
        if (!taken.knows(table))
            taken.markUnknown(table);
    }
    return taken;
}

void KeyCapture::clear()
{
    _keys = ChangedKeys();
    for (const Watched &watched : _watched)
        _keys.watch(watched.name);
}

} // namespace quorvale
