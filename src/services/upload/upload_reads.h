#pragma once

#include "domain/enumerations.h"
#include "services/metadata/json_fields.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvale {

class AppDatabase;

// One live copy of a live edition that carries a Discogs release id.
struct LocalCopy {
    QString id;
    qint64 releaseId = 0;
    std::optional<Condition> media;
    std::optional<Condition> sleeve;
    std::optional<QString> notes; // trimmed; none when the column is null
    std::optional<qint64> rating;
    Json extra = Json::object(); // the extra column as an object; empty when it holds none

    // The Discogs instance the copy is linked to, when its extra names one.
    std::optional<qint64> linkedInstance() const;
    // The extra column's text with the link set to `instanceId`, every other key kept.
    QString extraLinkedTo(qint64 instanceId) const;
};

// One instance of a release in the user's Discogs collection.
struct RemoteInstance {
    qint64 instanceId = 0;
    qint64 folderId = 1;
    int rating = 0;
    QHash<qint64, QString> fields; // custom field id → value text

    // A collection entry; none without a release id or an integer instance id.
    static std::optional<std::pair<qint64, RemoteInstance>> fromEntry(const Json &entry);
};

// The key of the copy's extra column that holds its Discogs instance.
inline constexpr char discogsInstanceKey[] = "discogsInstanceId";

// The local rows an upload compares, each one query.
namespace upload_reads {
// Ordered by the copy's creation time, then its id.
QCoro::Task<QList<LocalCopy>> copies(AppDatabase &database);
// Distinct ids of live wishes, in the order the wishes were created.
QCoro::Task<QList<qint64>> wishlistReleaseIds(AppDatabase &database);
// Distinct MusicBrainz release ids of live editions with a live copy, in the order the editions
// were created.
QCoro::Task<QStringList> ownedMbids(AppDatabase &database);

// The extra column's text as an object: an empty one for null, empty, unreadable text and JSON
// that is no object.
Json extraObject(const QVariant &column);
} // namespace upload_reads

} // namespace quorvale
