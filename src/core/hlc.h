#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <compare>
#include <functional>
#include <optional>

namespace quorvale {

// A hybrid logical clock stamp: wall-clock milliseconds, a counter within the millisecond and the
// issuing device. Its text form has fixed-width numbers so that texts order exactly like stamps.
class Hlc {
public:
    static constexpr int maxCounter = 99999;

    Hlc() = default;
    Hlc(qint64 millis, int counter, QString node) : _millis(millis), _counter(counter), _node(std::move(node)) {}

    qint64 millis() const { return _millis; }
    int counter() const { return _counter; }
    const QString &node() const { return _node; }

    // "000000000000005-00003-node"
    QString pack() const;
    QString toString() const { return pack(); }

    // Reads the text form; throws FormatException("Invalid HLC") for anything else. The node is
    // everything after the second dash and may itself contain dashes or be empty. The numbers may
    // come without their padding ("5-3-node"); milliseconds of 10^15 - 1 or more are refused.
    static Hlc parse(QStringView text);
    // The same, giving nothing for a text that is no stamp.
    static std::optional<Hlc> tryParse(QStringView text);

    int compareTo(const Hlc &other) const;
    std::strong_ordering operator<=>(const Hlc &other) const { return compareTo(other) <=> 0; }
    bool operator==(const Hlc &other) const = default;

private:
    qint64 _millis = 0;
    int _counter = 0;
    QString _node;
};

size_t qHash(const Hlc &stamp, size_t seed = 0);

// The per-device source of stamps. Later local stamps are newer than every stamp issued or received.
// Used from one thread only.
class HlcClock {
public:
    using WallClock = std::function<qint64()>;

    explicit HlcClock(QString node, WallClock wallClock = {});

    const QString &node() const { return _node; }
    const Hlc &last() const { return _last; }

    Hlc now();
    void receive(const Hlc &remote);

    // Start-up: absorbs the highest stamp stored on this device (an empty text leaves the clock
    // untouched). Throws FormatException for a malformed stamp without changing the clock.
    void restore(QStringView highestStored);

    // Issues the stamps of another device from now on (a restore gives this device a new
    // identity); later stamps still follow every stamp issued or received before.
    void adoptNode(QString node);

private:
    Hlc bump(qint64 millis, int counter) const;

    QString _node;
    WallClock _wallClock;
    Hlc _last;
};

} // namespace quorvale
