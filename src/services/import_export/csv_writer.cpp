/*
 * Builds CSV text in memory from cells that are already text, and gives stored reals their text
 * form. Both write overloads end in the same loop, which passes each cell through field with the
 * separator in use, so quoting follows the options. Callers turn numbers into text with real
 * before they build their rows.
 */
#include "services/import_export/csv_writer.h"

#include <charconv>
#include <cmath>

namespace quorvale {

QString CsvWriter::write(const QList<QStringList> &rows)
{
    return write(rows, Options{});
}

QString CsvWriter::write(const QList<QStringList> &rows, const Options &options)
{
    QString text;
    if (options.byteOrderMark)
        text += QChar(0xFEFF);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (r > 0)
            text += options.lineBreak;
        const QStringList &row = rows.at(r);
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                text += options.separator;
            text += field(row.at(c), options.separator);
        }
    }
    return text;
}

QString CsvWriter::field(const QString &value, QChar separator)
{
    const bool quoted = value.contains(separator) || value.contains(QLatin1Char('\r'))
        || value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('"'))
        || value.startsWith(QLatin1Char(' ')) || value.endsWith(QLatin1Char(' '));
    if (!quoted)
        return value;
    QString escaped = value;
    // Inner quotes are doubled before the outer pair is added, or that pair would be doubled too:
    // a"b becomes "a""b".
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString CsvWriter::real(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buffer[64];
    const double magnitude = std::fabs(value);
    // Plain digits between a millionth and 10^21, the shortest form that reads back as the same
    // number; beyond that the exponent form keeps the cell short.
    const bool plain = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21);
    const auto format = plain ? std::chars_format::fixed : std::chars_format::scientific;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    // to_chars writes no terminating null, so the length comes from result.ptr.
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (plain && !text.contains(QLatin1Char('.')))
        text += QLatin1String(".0");
    return text;
}

} // namespace quorvale
