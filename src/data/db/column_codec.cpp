#include "data/db/column_codec.h"

#include "data/db/database_error.h"
#include "data/db/string_list_converter.h"

#include <cmath>

namespace quorvale {

bool isSqlInteger(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

} // namespace quorvale

namespace quorvale::column {

QString toText(const QVariant &value)
{
    return value.toString();
}

qint64 toInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        return value.toLongLong();
    case QMetaType::Double:
        return qint64(std::trunc(value.toDouble()));
    default:
        break;
    }
    bool ok = false;
    const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
    if (!ok)
        throw DatabaseError(QStringLiteral("Not an integer: %1").arg(value.toString()));
    return parsed;
}

double toReal(const QVariant &value)
{
    return value.toDouble();
}

bool toBoolean(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray)
        return value.toString() != QLatin1String("0");
    return value.toDouble() != 0;
}

QByteArray toBytes(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return value.toString().toUtf8();
}

QStringList toTextList(const QVariant &value)
{
    return StringListConverter::fromSql(value.toString());
}

void failNull(const QString &table, const QString &key)
{
    throw DatabaseError(QStringLiteral("NULL in the non-nullable column %1 of %2").arg(key, table));
}

QVariant encode(const QStringList &v)
{
    return StringListConverter::toSql(v);
}

QString describe(const QString &v)
{
    return v;
}

QString describe(qint64 v)
{
    return QString::number(v);
}

QString describe(double v)
{
    return QString::number(v, 'g', 17);
}

QString describe(bool v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}

QString describe(const QByteArray &v)
{
    return QStringLiteral("<%1 bytes>").arg(v.size());
}

QString describe(const QStringList &v)
{
    return QLatin1Char('[') + v.join(QLatin1String(", ")) + QLatin1Char(']');
}

} // namespace quorvale::column
