/*
 * Turns the bytes of a CSV file into rows of text cells in two steps: decode settles the encoding,
 * then read settles the separator and hands the remaining text to a Parser. The parser goes
 * through the text once with a single cursor: rows calls row, row calls field, and field stops at
 * a separator, a break or the end, which row then deals with. Detection and parsing share the same
 * line helpers, so both treat CR LF, LF and CR alike.
 */
#include "services/import_export/csv_reader.h"

#include "core/format_exception.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace quorvale {
namespace {

constexpr QChar byteOrderMark(0xFEFF);
constexpr std::array<char16_t, 4> candidates{u',', u';', u'\t', u'|'};

bool isBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// The end of the line that starts at `from` (the index of its break, or the text's length).
qsizetype lineEnd(QStringView text, qsizetype from)
{
    qsizetype i = from;
    while (i < text.size() && !isBreak(text[i]))
        ++i;
    return i;
}

// Where the line after the break at `end` starts.
qsizetype nextLine(QStringView text, qsizetype end)
{
    if (end >= text.size())
        return end;
    // CR LF is one break: for "a\r\nb" with `end` at 1 the next line starts at 3. Stepping by one
    // would leave the LF behind as an extra empty line.
    if (text[end] == QLatin1Char('\r') && end + 1 < text.size() && text[end + 1] == QLatin1Char('\n'))
        return end + 2;
    return end + 1;
}

bool allEmpty(const QStringList &row)
{
    return std::all_of(row.begin(), row.end(), [](const QString &cell) { return cell.isEmpty(); });
}

class Parser {
public:
    Parser(QStringView text, QChar separator) : _text(text), _separator(separator) {}

    QList<QStringList> rows()
    {
        QList<QStringList> rows;
        while (_at < _text.size()) {
            QStringList row = this->row();
            if (!allEmpty(row))
                rows.append(std::move(row));
        }
        return rows;
    }

private:
    QStringList row()
    {
        const int line = _line;
        QStringList row;
        while (true) {
            row.append(field(line));
            // The end is tested after a field is read, not before, so "a;" gives two cells, the
            // second one empty.
            if (_at >= _text.size())
                return row;
            const QChar c = _text[_at];
            if (c == _separator) {
                ++_at; // the next field may be empty, also at the very end
                continue;
            }
            // A line break.
            _at = nextLine(_text, _at);
            ++_line;
            return row;
        }
    }

    QString field(int line)
    {
        QString value;
        if (_at < _text.size() && _text[_at] == QLatin1Char('"')) {
            ++_at;
            while (true) {
                if (_at >= _text.size())
                    throw FormatException(
                        QStringLiteral("The quoted field that begins in line %1 is never closed").arg(line),
                        _text.toString().left(200));
                const QChar c = _text[_at];
                if (c == QLatin1Char('"')) {
                    if (_at + 1 < _text.size() && _text[_at + 1] == QLatin1Char('"')) {
                        value += c;
                        _at += 2;
                        continue;
                    }
                    ++_at;
                    break;
                }
                // A CR LF inside quotes raises the line count once, at the CR; the LF after it is
                // passed over here. Both characters still go into the value.
                if (isBreak(c) && !(c == QLatin1Char('\n') && _at > 0 && _text[_at - 1] == QLatin1Char('\r')))
                    ++_line;
                value += c;
                ++_at;
            }
        }
        // Unquoted text, or what follows a closing quote before the next separator, is taken as it is.
        const qsizetype start = _at;
        while (_at < _text.size() && _text[_at] != _separator && !isBreak(_text[_at]))
            ++_at;
        value += _text.mid(start, _at - start);
        return value;
    }

    QStringView _text;
    QChar _separator;
    qsizetype _at = 0;
    int _line = 1;
};

} // namespace

QString CsvReader::decode(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes an error instead of something
    // kept for a next call. The decoding happens on conversion to QString, so hasError means
    // something only after `text` is built.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

QList<QStringList> CsvReader::read(QStringView text, std::optional<QChar> separator)
{
    // The mark goes first, since it would otherwise hide a "sep=" line or stick to the first cell.
    if (text.startsWith(byteOrderMark))
        text = text.mid(1);
    if (!separator) {
        const qsizetype end = lineEnd(text, 0);
        const QStringView first = text.left(end);
        if (first.size() == 5 && first.startsWith(QLatin1String("sep="))) {
            separator = first[4];
            text = text.mid(nextLine(text, end));
        } else {
            separator = detectSeparator(text);
        }
    }
    return Parser(text, *separator).rows();
}

QChar CsvReader::detectSeparator(QStringView text)
{
    std::optional<QChar> best;
    // Starting below zero lets a candidate that occurs only after the scored lines win with a
    // score of 0 over the default comma.
    int bestScore = -1;
    for (const char16_t candidate : candidates) {
        const QChar c(candidate);
        if (!text.contains(c))
            continue;
        int score = 0;
        int previous = 0;
        qsizetype at = 0;
        for (int line = 0; line < scoredLines && at < text.size(); ++line) {
            const qsizetype end = lineEnd(text, at);
            const int count = int(text.mid(at, end - at).count(c));
            if (count > 0) {
                score += count;
                // Steady counts hint at columns: in "a;b,c" followed by "d;e" the semicolon gets
                // 1, then 1 + 2, so 4 in all, against 1 for the comma.
                if (count == previous)
                    score += 2;
                previous = count;
            }
            at = nextLine(text, end);
        }
        if (score > bestScore) {
            best = c;
            bestScore = score;
        }
    }
    return best.value_or(QLatin1Char(','));
}

} // namespace quorvale
