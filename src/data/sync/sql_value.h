#pragma once

#include "data/db/column_codec.h"

#include <QMap>
#include <QString>
#include <QMetaType>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <string>

namespace quorvale {

// A column value on its way to or from SQL is a QVariant holding nothing (NULL), an integer
// (qint64), a real number (double), a text (QString) or bytes (QByteArray). These four functions
// are the one definition of how such values are made, written into change entries and compared.

// Booleans become 1 or 0 and date-times their milliseconds since the epoch; every other value is
// returned unchanged.
QVariant toSqlValue(const QVariant &value);

// The JSON form used in change entries and conflict rows: bytes as {"$b": standard base64},
// NULL as null, numbers and texts as themselves. Booleans and date-times go through toSqlValue
// first, so an entry never carries a JSON boolean.
nlohmann::ordered_json encodeSqlValue(const QVariant &value);

// The reverse of encodeSqlValue: an object whose "$b" is a text becomes those bytes; null,
// numbers, booleans and texts become the matching value. Any other object, and every array, is
// no SQL value and throws nlohmann::json::type_error.
QVariant decodeSqlValue(const nlohmann::ordered_json &value);

// A received field value that is no SQL value (an array, or an object without a "$b" text), kept as
// its JSON text so that applying can refuse that one field, and encodeSqlValue gives it back as it
// came. No column accepts it.
struct ReceivedJson {
    std::string json;
};
// The value decodeSqlValue gives, or a ReceivedJson where it has none.
QVariant decodeReceivedValue(const nlohmann::ordered_json &value);

// Bytes equal byte for byte; numbers by value (1 equals 1.0, true equals 1); texts by content;
// NULL equals only NULL; values of different kinds are different.
bool sqlValueEquals(const QVariant &a, const QVariant &b);

// The JSON text of a value after encodeSqlValue (a text keeps its quotes, NULL is "null").
QString sqlValueJsonText(const QVariant &value);

// The seen map (device id -> highest sequence number applied from it) and its JSON text.
using SeenMap = QMap<QString, qint64>;
nlohmann::ordered_json encodeSeen(const SeenMap &seen);
QString seenJsonText(const SeenMap &seen);
// Reads a stored seen text; anything that is not an object of numbers yields what it can.
SeenMap parseSeenText(const QString &text);

std::string toJsonString(const QString &text);
QString fromJsonString(const std::string &text);

} // namespace quorvale

Q_DECLARE_METATYPE(quorvale::ReceivedJson)
