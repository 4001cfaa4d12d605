#include "data/sync/stamp_high_water.h"

#include "data/db/database_connection.h"

namespace quorvale::StampHighWater {

namespace {

// Stamps in the fixed-width text form: fifteen digits, a dash, five digits, a dash. Among these text
// order is stamp order, so SQL finds their largest; the fifteen nines that no stamp may carry are left
// out by the upper bound.
QString canonicalPattern()
{
    return QStringLiteral("[0-9]").repeated(15) + QLatin1Char('-') + QStringLiteral("[0-9]").repeated(5)
           + QStringLiteral("-*");
}

const QString &largestCanonicalSql()
{
    static const QString sql =
        QStringLiteral("SELECT MAX(hlc) FROM field_clocks WHERE hlc GLOB ? AND hlc < '999999999999999'");
    return sql;
}

// Everything else: written by hand, by an older build, or damaged. Rare, so each is parsed here.
const QString &otherFormsSql()
{
    static const QString sql = QStringLiteral(
        "SELECT DISTINCT hlc FROM field_clocks WHERE NOT (hlc GLOB ? AND hlc < '999999999999999')");
    return sql;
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
    const QString pattern = canonicalPattern();
    std::optional<Hlc> largest;
    const QVariant canonical = connection.selectValue(largestCanonicalSql(), {pattern});
    if (!canonical.isNull())
        largest = Hlc::tryParse(canonical.toString());
    for (const SqlRow &row : connection.select(otherFormsSql(), {pattern})) {
        if (!row.at(0).isNull())
            keepLarger(largest, Hlc::tryParse(row.at(0).toString()));
    }
    return largest;
}

} // namespace quorvale::StampHighWater
