#include "data/sync/stamp_high_water.h"

#include "data/db/database_connection.h"
#include "data/sync/sql_value.h"

#include <nlohmann/json.hpp>

namespace quorvale::StampHighWater {

namespace {

// Stamps in the fixed-width text form have their dashes at the same places, and among them text
// order is stamp order, so SQL finds their largest; the fifteen nines no stamp may carry are left
// out by the upper bound. Every other text (written by hand, by an older build, or damaged) is
// rare and parsed here. One pass over the field clocks finds both; the shape is checked with
// wildcards only, which costs about what MAX alone does.
const QString &scanSql()
{
    static const QString sql = QStringLiteral(
        "SELECT MAX(hlc) FILTER (WHERE hlc GLOB ?1 AND hlc < '999999999999999'), "
        "json_group_array(DISTINCT hlc) FILTER (WHERE NOT (hlc GLOB ?1 AND hlc < '999999999999999')) "
        "FROM field_clocks");
    return sql;
}

// The largest text of the fixed-width shape whose numbers are digits: only needed when the
// largest of that shape is damaged (letters where the digits belong).
const QString &largestDigitsSql()
{
    static const QString sql =
        QStringLiteral("SELECT MAX(hlc) FROM field_clocks WHERE hlc GLOB ? AND hlc < '999999999999999'");
    return sql;
}

QString fixedShape()
{
    const QString any = QStringLiteral("?");
    return any.repeated(15) + QLatin1Char('-') + any.repeated(5) + QStringLiteral("-*");
}

QString fixedDigits()
{
    return QStringLiteral("[0-9]").repeated(15) + QLatin1Char('-') + QStringLiteral("[0-9]").repeated(5)
           + QStringLiteral("-*");
}

const QString &readSql()
{
    static const QString sql = QStringLiteral("SELECT value FROM app_settings WHERE key = ?");
    return sql;
}

const QString &storeSql()
{
    static const QString sql = QStringLiteral(
        "INSERT INTO app_settings (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    return sql;
}

void keepLarger(std::optional<Hlc> &largest, std::optional<Hlc> candidate)
{
    if (candidate && (!largest || *largest < *candidate))
        largest = std::move(candidate);
}

} // namespace

const QString &settingKey()
{
    static const QString key = QStringLiteral("sync.highestStamp");
    return key;
}

std::optional<Hlc> load(DatabaseConnection &connection)
{
    const QVariant stored = connection.selectValue(readSql(), {settingKey()});
    if (!stored.isNull()) {
        if (std::optional<Hlc> stamp = Hlc::tryParse(stored.toString()))
            return stamp;
    }
    std::optional<Hlc> largest = scanFieldClocks(connection);
    if (largest)
        store(connection, *largest);
    return largest;
}

void store(DatabaseConnection &connection, const Hlc &stamp)
{
    connection.execute(storeSql(), {settingKey(), stamp.pack()});
}

std::optional<Hlc> scanFieldClocks(DatabaseConnection &connection)
{
    const std::optional<SqlRow> found = connection.selectOne(scanSql(), {fixedShape()});
    if (!found)
        return std::nullopt;
    std::optional<Hlc> largest;
    if (!found->at(0).isNull()) {
        largest = Hlc::tryParse(found->at(0).toString());
        if (!largest) {
            const QVariant digits = connection.selectValue(largestDigitsSql(), {fixedDigits()});
            if (!digits.isNull())
                largest = Hlc::tryParse(digits.toString());
        }
    }
    const auto others = nlohmann::json::parse(toJsonString(found->at(1).toString()), nullptr, false);
    if (others.is_array()) {
        for (const nlohmann::json &text : others) {
            if (text.is_string())
                keepLarger(largest, Hlc::tryParse(fromJsonString(text.get<std::string>())));
        }
    }
    return largest;
}

} // namespace quorvale::StampHighWater
