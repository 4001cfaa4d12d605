#pragma once

#include "data/db/sql_row.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace quorvale {

// True for a value of one of the integer types: these are stored as SQLite integers.
bool isSqlInteger(const QVariant &value);

} // namespace quorvale

namespace quorvale::column {

// Conversions of one stored value into a record field, by value type. A value that cannot be read
// as the type (a text that is no number in a number column) gives nothing, so that reads stay
// total whatever a file holds: written by an older build, by hand or received before values were
// checked.
QString toText(const QVariant &value);
std::optional<qint64> toInteger(const QVariant &value);
std::optional<double> toReal(const QVariant &value);
std::optional<bool> toBoolean(const QVariant &value);
QByteArray toBytes(const QVariant &value);
QStringList toTextList(const QVariant &value);

template<typename T> std::optional<T> decode(const QVariant &value);
template<> inline std::optional<QString> decode<QString>(const QVariant &v) { return toText(v); }
template<> inline std::optional<qint64> decode<qint64>(const QVariant &v) { return toInteger(v); }
template<> inline std::optional<double> decode<double>(const QVariant &v) { return toReal(v); }
template<> inline std::optional<bool> decode<bool>(const QVariant &v) { return toBoolean(v); }
template<> inline std::optional<QByteArray> decode<QByteArray>(const QVariant &v) { return toBytes(v); }
template<> inline std::optional<QStringList> decode<QStringList>(const QVariant &v) { return toTextList(v); }

// Reads the value stored under key into a field that always holds a value: NULL, or a value that
// cannot be read as the field's type, gives `fallback` (the column's default).
template<typename T>
void read(T &field, const SqlRow &row, const QString &key, const T &fallback = T())
{
    const QVariant value = row.value(key);
    std::optional<T> decoded = value.isNull() ? std::nullopt : decode<T>(value);
    field = decoded ? std::move(*decoded) : fallback;
}

// An optional field: NULL, or a value that cannot be read as the type, reads as absent.
template<typename T>
void read(std::optional<T> &field, const SqlRow &row, const QString &key)
{
    const QVariant value = row.value(key);
    field = value.isNull() ? std::nullopt : decode<T>(value);
}

// A field as a bound SQL value: a text list becomes its JSON array text, null stays null.
inline QVariant encode(const QString &v) { return v; }
inline QVariant encode(qint64 v) { return v; }
inline QVariant encode(double v) { return v; }
inline QVariant encode(bool v) { return v; }
inline QVariant encode(const QByteArray &v) { return v; }
QVariant encode(const QStringList &v);
template<typename T>
QVariant encode(const std::optional<T> &v)
{
    return v ? encode(*v) : QVariant();
}

// A field as it appears in the JSON form of a record (text lists as lists).
template<typename T>
QVariant json(const T &v)
{
    return QVariant::fromValue(v);
}
template<typename T>
QVariant json(const std::optional<T> &v)
{
    return v ? json(*v) : QVariant();
}

// A field in the diagnostic text form of a record.
QString describe(const QString &v);
QString describe(qint64 v);
QString describe(double v);
QString describe(bool v);
QString describe(const QByteArray &v);
QString describe(const QStringList &v);
template<typename T>
QString describe(const std::optional<T> &v)
{
    return v ? describe(*v) : QStringLiteral("null");
}

template<typename T>
size_t hashField(const T &v, size_t seed)
{
    return qHashMulti(seed, v);
}
template<typename T>
size_t hashField(const std::optional<T> &v, size_t seed)
{
    return v ? qHashMulti(seed, true, *v) : qHashMulti(seed, false);
}

} // namespace quorvale::column

#include "data/db/slot.h"

namespace quorvale::column {

// Builds the diagnostic text form "Name(field: value, other: absent)".
class RecordText {
public:
    explicit RecordText(const QString &name) : _text(name + QLatin1Char('(')) {}

    template<typename T>
    void add(const QString &field, const T &value)
    {
        append(field, describe(value));
    }
    template<typename T>
    void add(const QString &field, const Slot<T> &slot)
    {
        append(field, slot.present() ? describe(slot.value()) : QStringLiteral("absent"));
    }
    QString text() const { return _text + QLatin1Char(')'); }

private:
    void append(const QString &field, const QString &value)
    {
        if (!_first)
            _text += QLatin1String(", ");
        _first = false;
        _text += field + QLatin1String(": ") + value;
    }

    QString _text;
    bool _first = true;
};

} // namespace quorvale::column
