/*
 * Reads values out of a channel answer by their exact stored type, without the conversions
 * QVariant would offer. The accessors for required values first fetch the key through one shared
 * lookup, then check the type and only then convert. Optional accessors turn a missing or null
 * value into none and leave the rest to the strict ones. Each mismatch is thrown with the method's
 * name and the key concerned.
 */
#include "channel/channel_answer.h"

namespace quorvale {

bool ChannelAnswer::isInteger(const QVariant &value)
{
    // The stored type decides, not convertibility: the text "5" is no integer, though QVariant
    // could convert it. Bool is left out of the list on purpose of the same rule.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool ChannelAnswer::isNumber(const QVariant &value)
{
    const int type = value.typeId();
    return isInteger(value) || type == QMetaType::Double || type == QMetaType::Float;
}

void ChannelAnswer::fail(const QString &problem) const
{
    throw ChannelAnswerError{_method, problem};
}

QVariantMap ChannelAnswer::map() const
{
    if (_value.typeId() != QMetaType::QVariantMap)
        fail(QStringLiteral("the answer is not a map"));
    return _value.toMap();
}

QList<QVariantMap> ChannelAnswer::mapElements() const
{
    QList<QVariantMap> maps;
    // A null answer means no elements, while any other value that is not a list fails.
    if (_value.isNull())
        return maps;
    if (_value.typeId() != QMetaType::QVariantList)
        fail(QStringLiteral("the answer is not a list"));
    // Elements of other types are skipped without an error: a map, the number 3 and a map give two
    // maps.
    for (const QVariant &element : _value.toList())
        if (element.typeId() == QMetaType::QVariantMap)
            maps.append(element.toMap());
    return maps;
}

// A key that is absent and a key that holds null fail alike, so callers never receive a null
// value.
QVariant ChannelAnswer::required(const QVariantMap &map, const QString &key) const
{
    const auto found = map.constFind(key);
    if (found == map.constEnd() || found->isNull())
        fail(QStringLiteral("\"%1\" is missing").arg(key));
    return *found;
}

QString ChannelAnswer::text(const QVariantMap &map, const QString &key) const
{
    const QVariant value = required(map, key);
    if (value.typeId() != QMetaType::QString)
        fail(QStringLiteral("\"%1\" is not a text").arg(key));
    return value.toString();
}

std::optional<QString> ChannelAnswer::optionalText(const QVariantMap &map, const QString &key) const
{
    // Only a missing or null value gives none; a value of the wrong type still fails in text().
    if (map.value(key).isNull())
        return std::nullopt;
    return text(map, key);
}

double ChannelAnswer::number(const QVariantMap &map, const QString &key) const
{
    const QVariant value = required(map, key);
    if (!isNumber(value))
        fail(QStringLiteral("\"%1\" is not a number").arg(key));
    // An integer is accepted and widened, so 3 reads as 3.0. Integers beyond 2^53 may lose their
    // last digits in a double.
    return value.toDouble();
}

qint64 ChannelAnswer::integer(const QVariantMap &map, const QString &key) const
{
    const QVariant value = required(map, key);
    // The double 3.0 is refused even though it is a whole number.
    if (!isInteger(value))
        fail(QStringLiteral("\"%1\" is not an integer").arg(key));
    return value.toLongLong();
}

bool ChannelAnswer::boolean(const QVariantMap &map, const QString &key) const
{
    const QVariant value = required(map, key);
    if (value.typeId() != QMetaType::Bool)
        fail(QStringLiteral("\"%1\" is not a boolean").arg(key));
    return value.toBool();
}

std::optional<bool> ChannelAnswer::optionalBoolean(const QVariantMap &map, const QString &key) const
{
    // As with optional texts, a present value that is not a boolean still fails.
    if (map.value(key).isNull())
        return std::nullopt;
    return boolean(map, key);
}

QList<double> ChannelAnswer::numbers(const QVariantMap &map, const QString &key) const
{
    const QVariant value = required(map, key);
    if (value.typeId() != QMetaType::QVariantList)
        fail(QStringLiteral("\"%1\" is not a list").arg(key));
    QList<double> numbers;
    for (const QVariant &element : value.toList()) {
        // One wrong element fails the whole list, unlike mapElements(), because dropping it would
        // shift the positions of the numbers after it.
        if (!isNumber(element))
            fail(QStringLiteral("\"%1\" holds something other than numbers").arg(key));
        numbers.append(element.toDouble());
    }
    return numbers;
}

QList<float> ChannelAnswer::floats(const QVariantMap &map, const QString &key) const
{
    const QVariant value = required(map, key);
    // The value must hold exactly a QList<float>. A QVariantList of numbers is refused here and
    // belongs to numbers().
    if (value.metaType() != QMetaType::fromType<QList<float>>())
        fail(QStringLiteral("\"%1\" is not a list of 32-bit floats").arg(key));
    return value.value<QList<float>>();
}

} // namespace quorvale
