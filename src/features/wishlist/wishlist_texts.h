#pragma once

#include "data/db/tables.h"
#include "domain/exchange_rates.h"
#include "domain/metadata_release.h"
#include "l10n/l10n_lookup.h"

#include <QString>

#include <optional>

namespace quorvale {

// A wish's maximum price as the tile shows it: in the default currency, converted when the wish
// names another one and the rates allow, else in the wish's own currency; whole units.
QString maxPriceShown(double maxPrice, const std::optional<QString> &currency, const QString &defaultCurrency,
                      const ExchangeRates *rates, const QString &localeName);

// The tile's second line: "up to" the price, catalogue number, barcode and notes, those present.
QString wishDetailsLine(const WishlistRow &wish, const QString &priceShown, const AppLocalizations &l10n = currentL10n());

// What a bought wish prefills the release form with.
MetadataRelease wishRelease(const WishlistRow &wish);

// The wish dialog's values. `priceText` is read in the interface locale; an unreadable one is no
// price, and a wish without a price keeps no currency.
struct WishInput {
    QString artist;
    QString title;
    std::optional<QString> medium; // "vinyl", "cd" or none for any
    QString priceText;
    QString notes;
    qint64 priority = 0;
    QString currency;
};

// Why the dialog cannot save; empty when it can.
QString wishTitleError(const WishInput &input, const AppLocalizations &l10n = currentL10n());

// The stored wish after the dialog: what the dialog does not show keeps its stored value.
WishlistRow editedWish(WishlistRow existing, const WishInput &input, std::optional<double> maxPrice);

} // namespace quorvale
