#pragma once

#include "domain/exchange_rates.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quorvale {

// Market facts of one edition: suggested and lowest price in one currency, when they were fetched.
struct MarketPrice {
    std::optional<double> price{};
    std::optional<QString> condition{}; // the grading text the suggestion refers to
    std::optional<double> lowest{};
    std::optional<int> numForSale{};
    QString currency = QStringLiteral("EUR");
    QDateTime checkedAt{};
    std::optional<qint64> releaseId{};

    bool operator==(const MarketPrice &) const = default;

    // The same facts in another currency; none when the rates cannot convert between the two.
    std::optional<MarketPrice> convertedTo(const QString &targetCurrency, const ExchangeRates *rates) const;
    // At most six hours old at `now` (a check in the future counts as fresh).
    bool isFreshAt(const QDateTime &now) const;
};

} // namespace quorvale
