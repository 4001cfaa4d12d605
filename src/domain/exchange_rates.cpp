/*
 * Turns the bank's rate text into a table of units per euro, converts amounts through that table,
 * and writes it to and reads it from JSON. parseEcb and fromJson each gather the rates in a map
 * and hand it to the constructor, which adds the euro itself, so convert can treat the euro like
 * any other code. Both readers report unusable input as an empty optional.
 */
#include "domain/exchange_rates.h"

#include "core/numbers.h"

#include <QRegularExpression>

#include <nlohmann/json.hpp>

namespace quorvale {

namespace {
const QString kEuro = QStringLiteral("EUR");
}

ExchangeRates::ExchangeRates(QString day, QDateTime fetchedAt, QMap<QString, double> perEuro)
    : _day(std::move(day)), _fetchedAt(std::move(fetchedAt)), _perEuro(std::move(perEuro))
{
    // Overwrites a euro entry the caller may have passed, so the base stays 1.0 whatever stored
    // JSON says.
    _perEuro.insert(kEuro, 1.0);
}

std::optional<double> ExchangeRates::convert(const QString &from, const QString &to, double amount) const
{
    // Comes before the lookup, so a code without a rate still converts to itself, and no rounding
    // creeps in.
    if (from == to)
        return amount;
    const auto fromRate = _perEuro.constFind(from);
    const auto toRate = _perEuro.constFind(to);
    // Only the source rate must be above zero, because it is the divisor.
    if (fromRate == _perEuro.cend() || toRate == _perEuro.cend() || !(*fromRate > 0))
        return std::nullopt;
    // With USD at 1.25 and GBP at 0.75, 10 USD become 8 EUR and then 6 GBP.
    return amount / *fromRate * *toRate;
}

std::optional<ExchangeRates> ExchangeRates::parseEcb(const QString &xml, const QDateTime &fetchedAt)
{
    static const QRegularExpression ratePattern(
        QStringLiteral(R"(currency=['"]([A-Z]{3})['"]\s+rate=['"]([0-9.]+)['"])"));
    static const QRegularExpression dayPattern(QStringLiteral(R"(time=['"](\d{4}-\d{2}-\d{2})['"])"));

    // A file of several days holds one dated Cube per day, each followed by that day's rates. Only
    // the newest day's rates go with its date: read whole, the file would give every currency the
    // rate of the last day listed. Without a date the whole text is one day.
    QString day;
    qsizetype from = 0;
    qsizetype to = xml.size();
    QList<QRegularExpressionMatch> days;
    for (auto it = dayPattern.globalMatch(xml); it.hasNext();)
        days.append(it.next());
    for (qsizetype i = 0; i < days.size(); ++i) {
        const QString date = days.at(i).captured(1);
        // Dates written year first sort as text in calendar order, so the newest day wins wherever
        // it stands in the file.
        if (i > 0 && date <= day)
            continue;
        day = date;
        from = days.at(i).capturedEnd();
        // Ending the slice at the next date keeps the following day's rates out.
        to = i + 1 < days.size() ? days.at(i + 1).capturedStart() : xml.size();
    }

    QMap<QString, double> rates;
    for (auto it = ratePattern.globalMatch(QStringView(xml).sliced(from, to - from)); it.hasNext();) {
        const auto match = it.next();
        const auto rate = readDecimalNumber(match.capturedView(2));
        if (rate && *rate > 0)
            rates.insert(match.captured(1), *rate);
    }
    // Must be tested before construction, since the constructor's euro entry would make the table
    // look filled.
    if (rates.isEmpty())
        return std::nullopt;
    return ExchangeRates(day, fetchedAt, std::move(rates));
}

QString ExchangeRates::toJson() const
{
    nlohmann::ordered_json rates = nlohmann::ordered_json::object();
    for (auto it = _perEuro.cbegin(); it != _perEuro.cend(); ++it)
        rates[it.key().toStdString()] = it.value();
    const nlohmann::ordered_json json = {
        {"day", _day.toStdString()},
        {"fetchedAt", _fetchedAt.toMSecsSinceEpoch()},
        {"perEuro", rates},
    };
    return QString::fromStdString(json.dump());
}

std::optional<ExchangeRates> ExchangeRates::fromJson(const QString &json)
{
    if (json.isEmpty())
        return std::nullopt;
    // The false argument turns a syntax error into a discarded value instead of an exception; the
    // object test then rejects it.
    const auto root = nlohmann::json::parse(json.toStdString(), nullptr, false);
    if (!root.is_object())
        return std::nullopt;
    const auto day = root.find("day");
    const auto fetchedAt = root.find("fetchedAt");
    const auto perEuro = root.find("perEuro");
    // A missing day is accepted and becomes an empty text. Checking the types here lets the typed
    // reads below run without throwing.
    if ((day != root.end() && !day->is_string()) || fetchedAt == root.end() || !fetchedAt->is_number_integer()
        || perEuro == root.end() || !perEuro->is_object())
        return std::nullopt;
    QMap<QString, double> rates;
    for (const auto &[code, rate] : perEuro->items()) {
        // One entry that is not a number rejects the whole table, whereas parseEcb just skips a
        // rate it cannot use.
        if (!rate.is_number())
            return std::nullopt;
        rates.insert(QString::fromStdString(code), rate.get<double>());
    }
    return ExchangeRates(day != root.end() ? QString::fromStdString(day->get<std::string>()) : QString(),
                         QDateTime::fromMSecsSinceEpoch(fetchedAt->get<qint64>()), std::move(rates));
}

} // namespace quorvale
