/*
 * Listens to SQLite's pre-update hook and turns the row changes it reports in the main schema into
 * two kinds of news. changed() gathers the old and new texts of watched columns in _keys until
 * take() hands them over and starts afresh, while handOver() gives followers the values before and
 * after at once. watch() and follow() turn column names into positions beforehand, so the hook
 * need not look them up for each row. markUnknown() covers tables whose changed rows cannot be
 * told.
 */
#include "data/db/key_capture.h"

// The system's SQLite is built with the pre-update hook; its header declares the functions only
// when told so.
#ifndef SQLITE_ENABLE_PREUPDATE_HOOK
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#endif
#include <sqlite3.h>

#include <QVariant>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace quorvale {

KeyCapture::KeyCapture(sqlite3 *db) : _db(db)
{
    // SQLite keeps a single pre-update hook per connection and gets `this` as its context, so the
    // object must stay at this address while the hook is set.
    sqlite3_preupdate_hook(_db, &KeyCapture::hook, this);
}

KeyCapture::~KeyCapture()
{
    // Needs the connection still open, so this object has to go before _db is closed.
    sqlite3_preupdate_hook(_db, nullptr, nullptr);
}

// The cid is the column's position in the table, which the pre-update functions take as their
// index. Gives -1 when the query cannot be prepared or the table or column does not exist.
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
    // A table watched again extends its existing entry, so _watched holds one entry per table.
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
    if (std::strcmp(schema, "main") != 0)
        return;
    auto *capture = static_cast<KeyCapture *>(self);
    capture->changed(op, table);
    capture->handOver(op, table);
}

namespace {

// Copies text and blobs out, because SQLite owns the value and it does not outlive the hook call.
QVariant variantOf(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_value_blob(value)), sqlite3_value_bytes(value));
    default:
        return {};
    }
}

} // namespace

void KeyCapture::handOver(int op, const char *table)
{
    for (const Follower &follower : _followers) {
        for (const FollowedTable &followed : follower.tables) {
            if (std::strcmp(followed.table.constData(), table) != 0)
                continue;
            const auto read = [&](auto readValue) {
                QVariantList values;
                values.reserve(qsizetype(followed.columns.size()));
                for (const int index : followed.columns) {
                    sqlite3_value *value = nullptr;
                    // A value that cannot be read becomes a null QVariant instead of being
                    // skipped, so positions in the list still match the followed columns.
                    values.append(readValue(_db, index, &value) == SQLITE_OK && value ? variantOf(value) : QVariant());
                }
                return values;
            };
            // An insert has no old row and a delete no new one; the follower gets nullptr for that
            // side and both lists for an update. The lists are locals, so the pointers hold only
            // during rowChanged().
            const QVariantList before = op != SQLITE_INSERT ? read(sqlite3_preupdate_old) : QVariantList();
            const QVariantList after = op != SQLITE_DELETE ? read(sqlite3_preupdate_new) : QVariantList();
            follower.follower->rowChanged(followed.name, op != SQLITE_INSERT ? &before : nullptr,
                                          op != SQLITE_DELETE ? &after : nullptr);
        }
    }
}

// The entry is appended only when every column was found, so a throw leaves _followers as it was.
// The follower is kept as a plain pointer and must outlive its use here.
void KeyCapture::follow(RowFollower *follower)
{
    Follower entry{follower, {}};
    const QHash<QString, QStringList> wanted = follower->followedColumns();
    for (auto table = wanted.cbegin(); table != wanted.cend(); ++table) {
        FollowedTable followed{table.key().toUtf8(), table.key(), {}};
        for (const QString &column : table.value()) {
            const int index = columnIndex(table.key(), column);
            if (index < 0)
                throw std::invalid_argument(("No column " + column + " in " + table.key()).toStdString());
            followed.columns.push_back(index);
        }
        entry.tables.push_back(std::move(followed));
    }
    _followers.push_back(std::move(entry));
}

void KeyCapture::committed()
{
    for (const Follower &follower : _followers)
        follower.follower->committed();
}

void KeyCapture::rolledBack()
{
    for (const Follower &follower : _followers)
        follower.follower->rolledBack();
}

void KeyCapture::markUnknown(const QSet<QString> &tables)
{
    for (const QString &table : tables)
        _keys.markUnknown(table);
    for (const Follower &follower : _followers) {
        // A follower of several of these tables is told once, not once per table.
        if (std::any_of(follower.tables.cbegin(), follower.tables.cend(),
                        [&](const FollowedTable &followed) { return tables.contains(followed.name); }))
            follower.follower->lostTrack();
    }
}

void KeyCapture::changed(int op, const char *table)
{
    for (const Watched &watched : _watched) {
        if (std::strcmp(watched.table.constData(), table) != 0)
            continue;
        // Tested before the row is added, so the count can pass the limit by one row's values: an
        // update with two watched columns adds up to four. The next change of the table then gives
        // up its keys.
        if (_keys.size(watched.name) > kValueLimit) {
            _keys.markUnknown(watched.name);
            return;
        }
        for (const auto &[index, column] : watched.columns) {
            const auto note = [&](auto read) {
                sqlite3_value *value = nullptr;
                // Nulls are left out, and other types are noted as text: the integer 42 becomes
                // "42".
                if (read(_db, index, &value) == SQLITE_OK && value && sqlite3_value_type(value) != SQLITE_NULL)
                    _keys.add(watched.name, column, QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value))));
            };
            // An update notes both sides: a key changed from "a" to "b" adds both, since rows of
            // either value are affected.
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
    // The moved-from _keys must be rebuilt before the hook adds to it again.
    clear();
    // A raised table whose keys were not tracked is marked unknown, so its change is not mistaken
    // for one that touched no keys.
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
