/*
 * Reads loosely written durations and years from catalogue values into integers, with two
 * independent, stateless functions that answer an unusable value with an empty optional.
 */
#include "services/metadata/value_parsers.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace quorvale {

std::optional<int> parseDuration(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    qint64 total = 0;
    for (const QStringView part : QStringView(trimmed).split(u':')) {
        bool ok = false;
        // Digits only: the number reader would also take signs and blanks.
        const bool digits = !part.isEmpty() && std::all_of(part.begin(), part.end(), [](QChar c) {
            return c >= u'0' && c <= u'9';
        });
        const qint64 value = digits ? part.toLongLong(&ok) : 0;
        if (!ok)
            return std::nullopt;
        // Each further part moves the earlier ones up by a factor of 60: "1:02:03" goes 1, then
        // 62, then 3723. Parts are not capped at 59, so "90:00" gives 5400.
        total = total * 60 + value;
        if (total > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return int(total);
}

std::optional<int> parseYear(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const qint64 year = value.toLongLong();
        return year > 0 && year <= std::numeric_limits<int>::max() ? std::optional<int>(int(year)) : std::nullopt;
    }
    default:
        break;
    }
    // Only the first match counts: "0000, 1977" yields 0 and so none, without a look at 1977. Four
    // digits inside a longer run match too, so "19775" gives 1977.
    static const QRegularExpression fourDigits(QStringLiteral("\\d{4}"));
    const QRegularExpressionMatch match = fourDigits.match(value.toString());
    if (!match.hasMatch())
        return std::nullopt;
    const int year = match.captured().toInt();
    return year > 1800 ? std::optional<int>(year) : std::nullopt;
}

} // namespace quorvale
