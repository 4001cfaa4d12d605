#include "core/hlc.h"

#include "core/format_exception.h"

#include <QDateTime>

#include <algorithm>
#include <optional>

namespace quorvale {

namespace {

// Stamps whose numbers outgrow the fixed widths of the text form would sort wrongly as text. The
// largest fifteen-digit value is refused too: a clock that absorbed it could not carry its counter
// into the next millisecond and still write the result in fifteen digits.
constexpr qint64 kMillisLimit = 999'999'999'999'999; // 10^15 - 1
constexpr int kMillisWidth = 15;
constexpr int kCounterWidth = 5;

// Plain decimal digits only; no sign, no blanks.
std::optional<qint64> readDigits(QStringView text, qint64 limit)
{
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value >= limit)
            return std::nullopt;
    }
    return value;
}

// The decimal digits of a number, zero-padded to at least `width` characters with a minus sign
// first and counted in the width: the padding QString::arg gives with the fill character '0'.
class ZeroPadded {
public:
    ZeroPadded(qint64 value, int width)
    {
        char *const end = _buffer + sizeof _buffer;
        char *first = end;
        quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
        do {
            *--first = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        const int digitsWidth = value < 0 ? width - 1 : width;
        while (end - first < digitsWidth)
            *--first = '0';
        if (value < 0)
            *--first = '-';
        _text = QLatin1String(first, end);
    }
    ZeroPadded(const ZeroPadded &) = delete; // the text points into the buffer
    ZeroPadded &operator=(const ZeroPadded &) = delete;

    QLatin1String text() const { return _text; }

private:
    char _buffer[24]; // a sign and 19 digits, or the widest padding asked for
    QLatin1String _text;
};

} // namespace

QString Hlc::pack() const
{
    // Every local write packs a stamp, so the text is put together directly rather than through
    // QString::arg, which parses its pattern on each call.
    const ZeroPadded millis(_millis, kMillisWidth);
    const ZeroPadded counter(_counter, kCounterWidth);
    QString text;
    text.reserve(millis.text().size() + counter.text().size() + 2 + _node.size());
    text.append(millis.text()).append(u'-').append(counter.text()).append(u'-').append(_node);
    return text;
}

Hlc Hlc::parse(QStringView text)
{
    std::optional<Hlc> stamp = tryParse(text);
    if (!stamp)
        throw FormatException(QStringLiteral("Invalid HLC"), text.toString());
    return std::move(*stamp);
}

std::optional<Hlc> Hlc::tryParse(QStringView text)
{
    const qsizetype i = text.indexOf(u'-');
    if (i <= 0)
        return std::nullopt;
    const qsizetype j = text.indexOf(u'-', i + 1);
    if (j < 0)
        return std::nullopt;
    const auto millis = readDigits(text.first(i), kMillisLimit);
    const auto counter = readDigits(text.sliced(i + 1, j - i - 1), maxCounter + 1);
    if (!millis || !counter)
        return std::nullopt;
    return Hlc(*millis, int(*counter), text.sliced(j + 1).toString());
}

int Hlc::compareTo(const Hlc &other) const
{
    if (_millis != other._millis)
        return _millis < other._millis ? -1 : 1;
    if (_counter != other._counter)
        return _counter < other._counter ? -1 : 1;
    return _node.compare(other._node);
}

size_t qHash(const Hlc &stamp, size_t seed)
{
    return qHashMulti(seed, stamp.millis(), stamp.counter(), stamp.node());
}

HlcClock::HlcClock(QString node, WallClock wallClock)
    : _node(std::move(node)),
      _wallClock(wallClock ? std::move(wallClock) : WallClock([] { return QDateTime::currentMSecsSinceEpoch(); })),
      _last(0, 0, _node)
{
}

Hlc HlcClock::bump(qint64 millis, int counter) const
{
    if (counter > Hlc::maxCounter)
        return Hlc(millis + 1, 0, _node);
    return Hlc(millis, counter, _node);
}

Hlc HlcClock::now()
{
    const qint64 wall = _wallClock();
    _last = wall > _last.millis() ? Hlc(wall, 0, _node) : bump(_last.millis(), _last.counter() + 1);
    return _last;
}

void HlcClock::receive(const Hlc &remote)
{
    const qint64 wall = _wallClock();
    const qint64 m = std::max({wall, _last.millis(), remote.millis()});
    const bool localAtM = _last.millis() == m;
    const bool remoteAtM = remote.millis() == m;
    int counter = 0;
    if (localAtM && remoteAtM)
        counter = std::max(_last.counter(), remote.counter()) + 1;
    else if (localAtM)
        counter = _last.counter() + 1;
    else if (remoteAtM)
        counter = remote.counter() + 1;
    _last = bump(m, counter);
}

void HlcClock::restore(QStringView highestStored)
{
    if (!highestStored.isEmpty())
        receive(Hlc::parse(highestStored));
}

void HlcClock::adoptNode(QString node)
{
    _node = std::move(node);
    _last = Hlc(_last.millis(), _last.counter(), _node);
}

} // namespace quorvale
