#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

namespace quorvale {

// One day's euro reference rates; converts between any two of its currencies through the euro.
class ExchangeRates {
public:
    // Keeps a copy of the rates with "EUR" set to 1.0.
    ExchangeRates(QString day, QDateTime fetchedAt, QMap<QString, double> perEuro);

    const QString &day() const { return _day; }
    const QDateTime &fetchedAt() const { return _fetchedAt; }
    const QMap<QString, double> &perEuro() const { return _perEuro; }

    // Equal codes give the amount unchanged; none when either code has no usable rate.
    std::optional<double> convert(const QString &from, const QString &to, double amount) const;

    // Reads the Cube elements of the bank's reference-rate file: of a file of several days, the
    // newest day with its own rates; none when that day holds no rate.
    static std::optional<ExchangeRates> parseEcb(const QString &xml, const QDateTime &fetchedAt);

    // {"day": …, "fetchedAt": milliseconds, "perEuro": {code: rate}} in this key order.
    QString toJson() const;
    // None for anything that is not such an object; never throws.
    static std::optional<ExchangeRates> fromJson(const QString &json);

    bool operator==(const ExchangeRates &other) const = default;

private:
    QString _day;
    QDateTime _fetchedAt;
    QMap<QString, double> _perEuro;
};

} // namespace quorvale
