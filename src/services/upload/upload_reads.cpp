/*
 * Gathers the local side of an upload and parses the online entries it is compared with. The
 * queries skip deleted rows and rows without the needed online id, and their fixed order lets
 * repeated runs treat copies in the same sequence. Optional values stay empty where a column is
 * null or an entry lacks them, so that callers can tell "nothing known" from a real value.
 */
#include "services/upload/upload_reads.h"

#include "data/db/app_database.h"

#include <cmath>

namespace quorvale {

std::optional<qint64> LocalCopy::linkedInstance() const
{
    return json::integer(extra, discogsInstanceKey);
}

QString LocalCopy::extraLinkedTo(qint64 instanceId) const
{
    // The link goes into a duplicate, so this LocalCopy keeps its old one: {"a":1} linked to 7
    // gives {"a":1,"discogsInstanceId":7}.
    Json linked = extra;
    linked[discogsInstanceKey] = instanceId;
    return QString::fromStdString(linked.dump());
}

std::optional<std::pair<qint64, RemoteInstance>> RemoteInstance::fromEntry(const Json &entry)
{
    if (!entry.is_object())
        return std::nullopt;
    const std::optional<double> releaseId = json::number(entry, "id");
    const std::optional<qint64> instanceId = json::integer(entry, "instance_id");
    if (!releaseId || !instanceId)
        return std::nullopt;
    RemoteInstance instance;
    instance.instanceId = *instanceId;
    // Without a folder the default 1 stays, and it later becomes part of the path that field
    // updates are sent to.
    if (const std::optional<double> folder = json::number(entry, "folder_id"))
        instance.folderId = qint64(*folder);
    if (const std::optional<double> rating = json::number(entry, "rating"))
        instance.rating = int(*rating);
    for (const Json &note : json::list(entry, "notes")) {
        if (!note.is_object())
            continue;
        if (const std::optional<qint64> field = json::integer(note, "field_id")) {
            const Json *value = json::member(note, "value");
            // A note without a value is kept as empty text.
            instance.fields.insert(*field, value ? json::textForm(*value) : QString());
        }
    }
    // Truncation drops any fraction of the release id: 12.9 becomes 12.
    return std::pair(qint64(std::trunc(*releaseId)), std::move(instance));
}

namespace upload_reads {
namespace {

// copyOf reads these columns by position, so both must change together.
const QString copiesSql = QStringLiteral(
    "SELECT c.id, c.media_condition, c.sleeve_condition, c.rating, c.notes, c.extra, e.discogs_release_id AS rid"
    " FROM copies c JOIN editions e ON e.id = c.edition_id"
    " WHERE c.deleted = 0 AND e.deleted = 0 AND e.discogs_release_id IS NOT NULL"
    " ORDER BY c.created_at, c.id");

// Grouping merges repeated wishes for one release, which then takes the place of the earliest.
const QString wishesSql = QStringLiteral(
    "SELECT discogs_release_id FROM wishlist_items"
    " WHERE deleted = 0 AND discogs_release_id IS NOT NULL"
    " GROUP BY discogs_release_id ORDER BY MIN(created_at), MIN(id)");

const QString mbidsSql = QStringLiteral(
    "SELECT e.mb_release_id FROM editions e"
    " WHERE e.deleted = 0 AND e.mb_release_id IS NOT NULL AND e.mb_release_id <> ''"
    " AND EXISTS (SELECT 1 FROM copies c WHERE c.edition_id = e.id AND c.deleted = 0)"
    " GROUP BY e.mb_release_id ORDER BY MIN(e.created_at), MIN(e.id)");

std::optional<Condition> grade(const QVariant &column)
{
    return column.isNull() ? std::nullopt : tryParseCondition(column.toString());
}

LocalCopy copyOf(const SqlRow &row)
{
    LocalCopy copy;
    copy.id = row.at(0).toString();
    copy.media = grade(row.at(1));
    copy.sleeve = grade(row.at(2));
    if (!row.at(3).isNull())
        copy.rating = row.at(3).toLongLong();
    // Notes of blanks alone become empty text, which the upload treats like no notes.
    if (!row.at(4).isNull())
        copy.notes = row.at(4).toString().trimmed();
    copy.extra = extraObject(row.at(5));
    copy.releaseId = row.at(6).toLongLong();
    return copy;
}

} // namespace

Json extraObject(const QVariant &column)
{
    const QString text = column.isNull() ? QString() : column.toString();
    if (text.isEmpty())
        return Json::object();
    // Unreadable text in one row must not make the whole query fail.
    try {
        Json parsed = json::decode(text.toUtf8());
        return parsed.is_object() ? parsed : Json::object();
    } catch (const std::exception &) {
        return Json::object();
    }
}

QCoro::Task<QList<LocalCopy>> copies(AppDatabase &database)
{
    return database.run([](DatabaseConnection &connection) {
        QList<LocalCopy> copies;
        const SqlRows rows = connection.select(copiesSql);
        copies.reserve(rows.size());
        for (const SqlRow &row : rows)
            copies.append(copyOf(row));
        return copies;
    });
}

QCoro::Task<QList<qint64>> wishlistReleaseIds(AppDatabase &database)
{
    return database.run([](DatabaseConnection &connection) {
        QList<qint64> ids;
        for (const SqlRow &row : connection.select(wishesSql))
            ids.append(row.at(0).toLongLong());
        return ids;
    });
}

QCoro::Task<QStringList> ownedMbids(AppDatabase &database)
{
    return database.run([](DatabaseConnection &connection) {
        QStringList ids;
        for (const SqlRow &row : connection.select(mbidsSql))
            ids.append(row.at(0).toString());
        return ids;
    });
}

} // namespace upload_reads
} // namespace quorvale
