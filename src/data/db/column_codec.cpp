/*
 * Turns SQL values into field types and back, and prints fields for diagnostics. The number
 * readers go by the type the variant really holds and parse its text only when that type is not
 * one they take directly. A failed parse gives nullopt, which the read templates turn into the
 * fallback or an absent field.
 */
#include "data/db/column_codec.h"

#include "core/numbers.h"
#include "data/db/string_list_converter.h"


namespace quorvale {

bool isSqlInteger(const QVariant &v)
{
    // Bool is not listed, so bindAll has a case of its own for it.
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

std::optional<qint64> toInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        return value.toLongLong();
    case QMetaType::Double:
        return truncatedInteger(value.toDouble());
    default:
        break;
    }
    bool ok = false;
    // The whole trimmed text must be an integer: " 42 " gives 42, while "4.2" and an empty text
    // give nothing.
    const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(parsed) : std::nullopt;
}

std::optional<double> toReal(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double || isSqlInteger(value))
        return value.toDouble();
    bool ok = false;
    const double parsed = value.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(parsed) : std::nullopt;
}

std::optional<bool> toBoolean(const QVariant &value)
{
    // Tested before toInteger, so that 0.5 counts as true and does not pass through
    // truncatedInteger first.
    if (value.typeId() == QMetaType::Double)
        return value.toDouble() != 0;
    const std::optional<qint64> number = toInteger(value);
    return number ? std::optional<bool>(*number != 0) : std::nullopt;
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
    // 17 significant digits are enough to tell any two doubles apart; 0.1 prints as
    // 0.10000000000000001.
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
