#pragma once

#include "data/db/database_test_support.h"
#include "data/sync/sync_writer.h"
#include "support/await.h"
#include "support/test_folder.h"

#include <QStringList>

#include <algorithm>
#include <memory>

#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace quorvale::test {

// One device: its own database, a clock and a writer driven by a wall clock the test sets.
struct SyncDevice {
    explicit SyncDevice(QString deviceId, qint64 startMillis = 1000)
        : id(std::move(deviceId)), wall(startMillis),
          db(AppDatabase::open(folder.file(QStringLiteral("quorvale.sqlite")))),
          clock(std::make_shared<HlcClock>(id, [this] { return wall; })),
          writer(clock, db, id, [this] { return wall; })
    {
        await(writer.loadSeen());
    }

    // Every row of a query, each as its values joined by "|" (NULL written as NULL).
    QStringList rows(const QString &sql, const QVariantList &args = {})
    {
        QStringList lines;
        for (const SqlRow &row : await(db->select(sql, args))) {
            QStringList cells;
            for (const QVariant &value : row.values())
                cells.append(value.isNull() ? QStringLiteral("NULL") : value.toString());
            lines.append(cells.join(QLatin1Char('|')));
        }
        return lines;
    }
    QStringList changeLog() { return rows(QStringLiteral("SELECT seq, entity, row_id, fields, hlc, seen FROM change_log ORDER BY seq")); }
    QStringList fieldClocks()
    {
        return rows(QStringLiteral("SELECT entity, row_id, field, hlc, device, seq, seen FROM field_clocks "
                                   "ORDER BY entity, row_id, field"));
    }
    QStringList conflicts()
    {
        return rows(QStringLiteral("SELECT entity, row_id, field, winner_value, loser_value, winner_device, "
                                   "loser_device, detected_at, resolved FROM sync_conflicts ORDER BY id"));
    }
    // Every synchronised table, each row under its table's name, in table and id order.
    QStringList synchronisedTables()
    {
        QStringList all;
        for (const TableInfo *table : AppDatabase::allTables()) {
            if (!table->isSynchronised())
                continue;
            for (const QString &row : rows(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(quoteIdentifier(table->name()))))
                all.append(table->name() + QLatin1Char(':') + row);
        }
        return all;
    }

    // This device's change-log entries after `afterSeq`, as another device reads them from the
    // change files (through their JSON form).
    QList<RemoteChange> changesAfter(qint64 afterSeq)
    {
        QList<RemoteChange> changes;
        for (const ChangeLogRow &row : await(db->run([afterSeq](DatabaseConnection &c) {
                 return c.selectRows<ChangeLogTable>(QStringLiteral("WHERE seq > ? ORDER BY seq"), {afterSeq});
             }))) {
            nlohmann::ordered_json entry = nlohmann::ordered_json::object();
            entry["seq"] = row.seq;
            entry["entity"] = row.entity.toStdString();
            entry["row"] = row.rowId.toStdString();
            entry["fields"] = nlohmann::ordered_json::parse(row.fields.toStdString());
            entry["hlc"] = row.hlc.toStdString();
            entry["seen"] = nlohmann::ordered_json::parse(row.seen.toStdString());
            changes.append(RemoteChange::fromJson(id, entry));
        }
        return changes;
    }

    // What the sync engine does with another device's new changes: apply them in stamp order,
    // remember how far it got, and reload the seen map.
    RemoteApplyCounts receiveFrom(SyncDevice &other)
    {
        QList<RemoteChange> changes = other.changesAfter(cursorFor(other.id));
        std::stable_sort(changes.begin(), changes.end(),
                         [](const RemoteChange &a, const RemoteChange &b) { return a.hlc < b.hlc; });
        return receive(other.id, changes);
    }
    RemoteApplyCounts receive(const QString &from, const QList<RemoteChange> &changes)
    {
        const RemoteApplyCounts counts = await(writer.applyRemote(changes));
        qint64 last = cursorFor(from);
        for (const RemoteChange &change : changes)
            last = std::max(last, change.seq);
        await(db->execute(QStringLiteral("INSERT INTO sync_cursors (device, last_seq) VALUES (?, ?) "
                                         "ON CONFLICT (device) DO UPDATE SET last_seq = excluded.last_seq"),
                          {from, last}, {QStringLiteral("sync_cursors")}));
        await(writer.loadSeen());
        return counts;
    }
    qint64 cursorFor(const QString &device)
    {
        const SqlRows found = await(db->select(QStringLiteral("SELECT last_seq FROM sync_cursors WHERE device = ?"), {device}));
        return found.isEmpty() ? 0 : found.first().at(0).toLongLong();
    }

    bool write(const QString &table, const QString &rowId, const ColumnValues &values)
    {
        return await(writer.writeFields(table, rowId, values));
    }

    TestFolder folder;
    QString id;
    qint64 wall;
    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<HlcClock> clock;
    SyncWriter writer;
};

// A stamp's text form, for expected rows.
inline QString stamp(qint64 millis, int counter, const QString &node)
{
    return Hlc(millis, counter, node).pack();
}

} // namespace quorvale::test
