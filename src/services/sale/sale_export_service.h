#pragma once

#include "l10n/l10n_lookup.h"
#include "services/sale/sale_item.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace quorvale {

class AssetBundle;
class CollectionRepository;
class ImageStore;

// Turns owned editions into a sale list: loads one item per edition, prices the items from a
// basis with an adjustment and a rounding rule, and writes the list as CSV or PDF. Keeps no state
// between calls.
class SaleExportService {
public:
    using Clock = std::function<QDateTime()>;

    SaleExportService(std::shared_ptr<CollectionRepository> repository, std::shared_ptr<ImageStore> images,
                      std::shared_ptr<const AssetBundle> assets, Clock now = {}, QUrl discogsSite = {});

    // One item per distinct live edition that has a copy, vinyl before CDs, then by artist and
    // title; a market price counts only when checked at most six hours ago.
    QCoro::Task<QList<SaleItem>> load(QStringList editionIds) const;

    // The item's market value in the options' currency: the suggested price, else the lowest.
    static std::optional<double> saleMarketValue(const SaleItem &item, const SaleOptions &options);
    // The item's purchase price in the options' currency.
    static std::optional<double> salePurchaseValue(const SaleItem &item, const SaleOptions &options);
    // The asking price: the basis' value with the adjustment, rounded, at least 0.5; none without
    // a positive base.
    static std::optional<double> salePrice(const SaleItem &item, const SaleOptions &options);
    // Whether pricing the items in `currency` needs exchange rates.
    static bool ratesNeeded(const QList<SaleItem> &items, const QString &currency);

    static QStringList csvHeaders(const AppLocalizations &l10n = currentL10n());
    static QString csv(const QList<SaleItem> &items, const SaleOptions &options,
                       const AppLocalizations &l10n = currentL10n());

    // The PDF of the list; throws when a font asset is missing or a cover cannot be read.
    QCoro::Task<QByteArray> pdf(QList<SaleItem> items, SaleOptions options) const;

    // An amount as money in the language's simple currency format, with plain blanks.
    static QString saleMoney(const QString &currency, double amount, const AppLocalizations &l10n = currentL10n());
    // The file name of a list: the title folded to a-z, 0-9 and "-", "verkaufsliste" when
    // nothing remains, then the extension.
    static QString fileName(const QString &title, const QString &extension);

private:
    std::shared_ptr<CollectionRepository> _repository;
    std::shared_ptr<ImageStore> _images;
    std::shared_ptr<const AssetBundle> _assets;
    Clock _now;
    QUrl _discogsSite;
};

} // namespace quorvale
