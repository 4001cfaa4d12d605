#pragma once

#include "domain/enumerations.h"
#include "domain/exchange_rates.h"
#include "domain/market_price.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvale {

class AppLocalizations;

// What the asking prices of a sale list are made from.
enum class SalePriceBasis { market, purchase, none };

template <>
struct EnumInfo<SalePriceBasis> {
    static constexpr std::string_view typeName = "SalePriceBasis";
    static constexpr std::array<std::string_view, 3> names = {"market", "purchase", "none"};
    static constexpr std::optional<SalePriceBasis> fallback = SalePriceBasis::market;
};

// One owned edition on a sale list; the facts of a copy are those of the copy added first.
struct SaleItem {
    QString editionId;
    QString artist;
    QString title;
    MediaType media = MediaType::vinyl;
    ReleaseFormat format = ReleaseFormat::lp;
    int discs = 1;
    std::optional<int> year;
    std::optional<QString> label;
    std::optional<QString> catalogNumber;
    std::optional<QString> country;
    std::optional<QString> barcode;
    std::optional<Condition> mediaCondition;
    std::optional<Condition> sleeveCondition;
    int quantity = 1;
    std::optional<double> purchasePrice;
    std::optional<QString> purchaseCurrency; // none means "EUR"
    std::optional<MarketPrice> market;       // only a fresh one
    std::optional<QString> cover;            // hash of the front image
    std::optional<QString> link;             // the edition's Discogs page

    bool operator==(const SaleItem &) const = default;

    // The media and sleeve grades in the medium's words ("Record VG+ · Sleeve NM"); empty without
    // grades.
    QString conditionLine(const AppLocalizations &l10n) const;
    // Format, disc count, year, label, catalogue number and country, as far as known.
    QString detailsLine(const AppLocalizations &l10n) const;
};

// How one export prices and titles the list.
struct SaleOptions {
    QString title;
    SalePriceBasis basis = SalePriceBasis::market;
    int adjustment = 0; // percent
    bool roundToHalf = true;
    QString currency = QStringLiteral("EUR");
    std::optional<ExchangeRates> rates;
    std::optional<QString> contact;
};

} // namespace quorvale
