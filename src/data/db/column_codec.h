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

// Conversions of one stored value into a record field, by value type.
QString toText(const QVariant &value);
qint64 toInteger(const QVariant &value);
double toReal(const QVariant &value);
bool toBoolean(const QVariant &value);
QByteArray toBytes(const QVariant &value);
QStringList toTextList(const QVariant &value);

template<typename T> T decode(const QVariant &value);
template<> inline QString decode<QString>(const QVariant &v) { return toText(v); }
template<> inline qint64 decode<qint64>(const QVariant &v) { return toInteger(v); }
template<> inline double decode<double>(const QVariant &v) { return toReal(v); }
template<> inline bool decode<bool>(const QVariant &v) { return toBoolean(v); }
template<> inline QByteArray decode<QByteArray>(const QVariant &v) { return toBytes(v); }
template<> inline QStringList decode<QStringList>(const QVariant &v) { return toTextList(v); }

[[noreturn]] void failNull(const QString &table, const QString &key);

// Reads the value stored under key into a field; NULL in a field that is not optional fails.
template<typename T>
void read(T &field, const SqlRow &row, const QString &key, const QString &table)
{
    const QVariant value = row.value(key);
    if (value.isNull())
        failNull(table, key);
    field = decode<T>(value);
}

template<typename T>
void read(std::optional<T> &field, const SqlRow &row, const QString &key, const QString &)
{
    const QVariant value = row.value(key);
    field = value.isNull() ? std::nullopt : std::optional<T>(decode<T>(value));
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
