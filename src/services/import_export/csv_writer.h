#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quorvale {

// Writes tables of text cells as the CSV files this system hands out: fields separated by ";", the
// text starting with a byte order mark, lines separated by CR LF and no break after the last line.
// A field is quoted only when it holds the separator, a CR, an LF or a double quote, or begins or
// ends with a blank; inside quotes every double quote is doubled.
class CsvWriter {
public:
    struct Options {
        QChar separator = QLatin1Char(';');
        QString lineBreak = QStringLiteral("\r\n");
        bool byteOrderMark = true;
    };

    static QString write(const QList<QStringList> &rows);
    static QString write(const QList<QStringList> &rows, const Options &options);
    // One cell as it appears between separators.
    static QString field(const QString &value, QChar separator = QLatin1Char(';'));

    // A stored real in its plain decimal form, always with a decimal point (20 as "20.0"); very
    // large and very small magnitudes in exponent form.
    static QString real(double value);
};

} // namespace quorvale
