/*
 * Converts between text and numbers for price-like input. Loosely typed text is first reduced to
 * digits and separators, then the separators are settled to one decimal point, and the strict
 * reader gives the final verdict, so odd leftovers such as "5-3" still yield nothing. The way back
 * formats for a locale, and a separate helper cuts a double to an integer within range.
 */
#include "core/numbers.h"

#include <QLocale>

#include <cmath>

namespace quorvale {

std::optional<double> readDecimalNumber(QStringView text)
{
    qsizetype k = text.startsWith(u'-') ? 1 : 0;
    bool digit = false;
    bool point = false;
    for (; k < text.size(); ++k) {
        const QChar c = text[k];
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c == u'.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (!digit)
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<double> parseDecimal(const QString &text, const QString &localeName)
{
    QString s;
    for (QChar c : text.trimmed()) {
        if ((c >= u'0' && c <= u'9') || c == u',' || c == u'.' || c == u'-')
            s.append(c);
    }
    if (s.isEmpty())
        return std::nullopt;

    const bool comma = s.contains(u',');
    const bool point = s.contains(u'.');
    if (comma && point) {
        // The later separator is the decimal one: "1.234,56" loses its point and becomes
        // "1234.56", while "1,234.56" loses its comma.
        const QChar decimal = s.lastIndexOf(u',') > s.lastIndexOf(u'.') ? u',' : u'.';
        s.remove(decimal == u',' ? u'.' : u',');
        s.replace(decimal, u'.');
    } else if (comma || point) {
        const QChar separator = comma ? u',' : u'.';
        const QString group = localeName.isEmpty() ? QString() : QLocale(localeName).groupSeparator();
        const qsizetype at = s.indexOf(separator);
        const bool once = s.count(separator) == 1;
        // "1.234" has one point with 5 - 1 - 1 = 3 characters after it: under "de" it reads as
        // 1234, with no locale name as 1.234.
        const bool looksGrouped = group == QString(separator) && s.size() - at - 1 == 3;
        if (once && !looksGrouped)
            s.replace(separator, u'.');
        else
            s.remove(separator);
    }
    return readDecimalNumber(s);
}

QString formatDecimalInput(const QString &localeName, double value)
{
    QLocale locale(localeName);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(value, 'f', 3);
    const QString decimal = locale.decimalPoint();
    if (text.contains(decimal)) {
        // 2.5 arrives as "2.500" and loses two zeros; 3 becomes "3." and then drops its sign too.
        while (text.endsWith(locale.zeroDigit()))
            text.chop(locale.zeroDigit().size());
        if (text.endsWith(decimal))
            text.chop(decimal.size());
    }
    return text;
}

std::optional<qint64> truncatedInteger(double value)
{
    // 2^63 is exactly representable; every whole double below it converts without loss.
    constexpr double limit = 9223372036854775808.0;
    const double whole = std::trunc(value);
    // The bounds differ because -2^63 fits in the integer and 2^63 does not.
    if (!std::isfinite(whole) || whole < -limit || whole >= limit)
        return std::nullopt;
    return qint64(whole);
}

} // namespace quorvale
