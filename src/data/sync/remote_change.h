#pragma once

#include "data/db/table_info.h"
#include "data/sync/sql_value.h"

#include <QString>

#include <nlohmann/json.hpp>

namespace quorvale {

// One change received from another device: an entry of that device's change log.
struct RemoteChange {
    QString device; // the device that wrote it (the folder its change file came from)
    qint64 seq = 0; // its number in that device's change log; positive (0 when none could be read)
    QString entity; // SQL table name
    QString row;    // id of the row
    ColumnValues fields; // the columns written, in the entry's order; bytes already decoded
    QString hlc;    // the stamp in its text form, as received
    SeenMap seen;   // what the author had received from the others when it wrote

    // Reads {"seq", "entity", "row", "fields", "hlc", "seen"}; "seen" may be absent or null. A "seq"
    // that no 64-bit integer holds reads as 0, so applying skips the change rather than the file. A
    // missing key or a value of the wrong JSON type throws nlohmann::json::type_error.
    static RemoteChange fromJson(const QString &device, const nlohmann::ordered_json &entry);
    // The entry with its keys in the order above; the device is not part of it.
    nlohmann::ordered_json toJson() const;

    bool operator==(const RemoteChange &) const = default;
};

// The fields map of a change entry: values through encodeSqlValue, keys in order.
nlohmann::ordered_json encodeFields(const ColumnValues &fields);
// The reverse; throws nlohmann::json::type_error when it is no object. A value that is no SQL value
// is kept as a ReceivedJson, which applying refuses for its field alone.
ColumnValues decodeFields(const nlohmann::ordered_json &fields);

} // namespace quorvale
