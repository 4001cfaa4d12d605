/*
 * Turns chosen editions into sale items and writes them as a CSV or PDF list. Loading condenses
 * each edition and its copies into one sorted item; the pricing functions then derive values from
 * an item and the options without touching the repository. A missing price or rate travels as an
 * empty optional down to the output, where it becomes an empty cell in the CSV. The PDF path
 * gathers fonts and covers first and hands the finished input to a worker.
 */
#include "services/sale/sale_export_service.h"

#include "core/asset_bundle.h"
#include "core/run_on_worker.h"
#include "data/repositories/collection_repository.h"
#include "domain/enumeration_labels.h"
#include "l10n/formats.h"
#include "services/images/image_store.h"
#include "services/import_export/csv_writer.h"
#include "services/metadata/catalog_origins.h"
#include "services/sale/sale_pdf.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace quorvale {
namespace {

// Treats an empty stored string like a missing one, so later code needs to test only the optional.
std::optional<QString> present(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

std::optional<Condition> conditionOf(const std::optional<QString> &stored)
{
    return stored ? tryParseCondition(*stored) : std::nullopt;
}

// A stored address wins over one built from the release id. The site's trailing slash is stripped
// because the appended path starts with its own; id 123 gives a link ending in "/release/123".
std::optional<QString> linkOf(const EditionRow &edition, const QUrl &site)
{
    if (const auto url = present(edition.discogsUrl))
        return url;
    if (edition.discogsReleaseId)
        return site.toString(QUrl::StripTrailingSlash) + QStringLiteral("/release/") + QString::number(*edition.discogsReleaseId);
    return std::nullopt;
}

// Needs at least one copy, since it reads the first without checking. Conditions, purchase price
// and currency come from that first copy alone, while the quantity counts all of them: three
// copies give quantity 3 with the first one's grading.
SaleItem itemOf(const EditionDetail &detail, const QDateTime &now, const QUrl &site)
{
    const EditionRow &edition = detail.edition;
    const CopyRow &first = detail.copies.first().copy;
    SaleItem item;
    item.editionId = edition.id;
    item.artist = detail.release.artistDisplay;
    item.title = detail.release.title;
    item.media = detail.mediaType();
    item.format = detail.format();
    item.discs = int(edition.discCount);
    // The edition's own year comes first; the release's original year only fills a gap.
    if (const auto year = edition.year ? edition.year : detail.release.originalYear)
        item.year = int(*year);
    item.label = present(edition.label);
    item.catalogNumber = present(edition.catalogNumber);
    item.country = present(edition.country);
    item.barcode = present(edition.barcode);
    item.mediaCondition = conditionOf(first.mediaCondition);
    item.sleeveCondition = conditionOf(first.sleeveCondition);
    item.quantity = int(detail.copies.size());
    item.purchasePrice = first.purchasePrice;
    item.purchaseCurrency = present(first.currency);
    // A market price that is no longer fresh is dropped here, so the item then counts as having
    // none.
    if (const auto market = EditionMarketPrice::market(edition); market && market->isFreshAt(now))
        item.market = market;
    if (const auto front = detail.frontImage())
        item.cover = front->hash;
    item.link = linkOf(edition, site);
    return item;
}

// Half away from zero at the given step count per unit (2: halves, 100: cents).
double roundTo(double value, double perUnit)
{
    return std::round(value * perUnit) / perUnit;
}

QString decimalText(std::optional<double> value, const QString &separator)
{
    // Formatting always yields a point, which is then swapped for the separator: 1234.5 with a
    // comma becomes "1234,50", without digit grouping.
    return value ? QString::number(*value, 'f', 2).replace(QLatin1Char('.'), separator) : QString();
}

template<typename T>
QString textOf(const std::optional<T> &value)
{
    if constexpr (std::is_same_v<T, QString>)
        return value.value_or(QString());
    else
        return value ? QString::number(*value) : QString();
}

// Currencies whose amounts have no minor unit.
bool wholeUnits(const QString &currency)
{
    static const QSet<QString> codes{QStringLiteral("JPY"), QStringLiteral("KRW"), QStringLiteral("ISK"),
                                     QStringLiteral("CLP"), QStringLiteral("VND"), QStringLiteral("HUF")};
    return codes.contains(currency);
}

} // namespace

// Either grade may be missing; with neither the line is empty. CDs use their own wording for both
// disc and sleeve.
QString SaleItem::conditionLine(const AppLocalizations &l10n) const
{
    const bool cd = media == MediaType::cd;
    QStringList parts;
    if (mediaCondition) {
        const QString code = conditionCode(*mediaCondition);
        parts.append(cd ? l10n.saleExportConditionCd(code) : l10n.saleExportConditionRecord(code));
    }
    if (sleeveCondition) {
        const QString code = conditionCode(*sleeveCondition);
        parts.append(cd ? l10n.saleExportConditionCdSleeve(code) : l10n.saleExportConditionSleeve(code));
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString SaleItem::detailsLine(const AppLocalizations &l10n) const
{
    const QString formatLabel = labelIn(format, l10n);
    QStringList parts{formatLabel};
    // The disc count is left out when the format label already shows that number: two discs with a
    // label containing "2" add no "2×".
    if (discs > 1 && !formatLabel.contains(QString::number(discs)))
        parts.append(QString::number(discs) + QStringLiteral("\u00D7"));
    if (year)
        parts.append(QString::number(*year));
    for (const auto &text : {label, catalogNumber, country}) {
        if (text)
            parts.append(*text);
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

SaleExportService::SaleExportService(std::shared_ptr<CollectionRepository> repository, std::shared_ptr<ImageStore> images,
                                     std::shared_ptr<const AssetBundle> assets, Clock now, QUrl discogsSite)
    : _repository(std::move(repository)), _images(std::move(images)), _assets(std::move(assets)), _now(std::move(now)),
      _discogsSite(discogsSite.isEmpty() ? CatalogOrigins::discogsSite() : std::move(discogsSite))
{
    // Loading and PDF building call the clock without a check, so an empty one is replaced by the
    // current UTC time.
    if (!_now)
        _now = [] { return QDateTime::currentDateTimeUtc(); };
}

QCoro::Task<QList<SaleItem>> SaleExportService::load(QStringList editionIds) const
{
    // Read once, so every item's market price is judged fresh or stale against the same moment,
    // however long the loading takes.
    const QDateTime now = _now();
    editionIds.removeDuplicates();
    QList<SaleItem> items;
    for (const QString &id : editionIds) {
        const std::optional<EditionDetail> detail = co_await _repository->getEditionDetail(id);
        // Unknown editions and those without copies are left out silently, so the result can be
        // shorter than the id list.
        if (!detail || detail->copies.isEmpty())
            continue;
        items.append(itemOf(*detail, now, _discogsSite));
    }
    // Orders by medium, then artist, then title, ignoring case. Being stable, it keeps items that
    // tie on all three in the order of the requested ids.
    std::stable_sort(items.begin(), items.end(), [](const SaleItem &a, const SaleItem &b) {
        if (a.media != b.media)
            return enumIndex(a.media) < enumIndex(b.media);
        if (const int byArtist = a.artist.toLower().compare(b.artist.toLower()); byArtist != 0)
            return byArtist < 0;
        return a.title.toLower() < b.title.toLower();
    });
    co_return items;
}

// Gives the value in the options' currency, or nothing when the item has no market price or it
// cannot be converted. The regular price is preferred, with the lowest offer as fallback.
std::optional<double> SaleExportService::saleMarketValue(const SaleItem &item, const SaleOptions &options)
{
    if (!item.market)
        return std::nullopt;
    const auto converted = item.market->convertedTo(options.currency, options.rates ? &*options.rates : nullptr);
    if (!converted)
        return std::nullopt;
    return converted->price ? converted->price : converted->lowest;
}

std::optional<double> SaleExportService::salePurchaseValue(const SaleItem &item, const SaleOptions &options)
{
    if (!item.purchasePrice)
        return std::nullopt;
    // A purchase without a currency counts as euros; ratesNeeded makes the same assumption and
    // must stay in step. Equal currencies return before the rates are looked at, so no rates are
    // needed then.
    const QString currency = item.purchaseCurrency.value_or(QStringLiteral("EUR"));
    if (currency == options.currency)
        return item.purchasePrice;
    if (!options.rates)
        return std::nullopt;
    return options.rates->convert(currency, options.currency, *item.purchasePrice);
}

std::optional<double> SaleExportService::salePrice(const SaleItem &item, const SaleOptions &options)
{
    std::optional<double> base;
    switch (options.basis) {
    case SalePriceBasis::market:
        base = saleMarketValue(item, options);
        break;
    case SalePriceBasis::purchase:
        base = salePurchaseValue(item, options);
        break;
    case SalePriceBasis::none:
        break;
    }
    // Written as a negated comparison so that NaN is rejected along with zero and negative values.
    if (!base || !(*base > 0))
        return std::nullopt;
    // A base of 12.30 with an adjustment of 10 gives 13.53, which becomes 13.50 in halves and
    // stays 13.53 in cents.
    const double adjusted = *base * (1 + options.adjustment / 100.0);
    const double rounded = roundTo(adjusted, options.roundToHalf ? 2 : 100);
    // The floor applies after rounding: 0.10 rounds to 0 in halves and is raised to 0.50.
    return std::max(rounded, 0.5);
}

// Looks at market and purchase prices alike, whatever the pricing basis, because the CSV shows the
// market value even when the price comes from elsewhere. An empty list needs no rates.
bool SaleExportService::ratesNeeded(const QList<SaleItem> &items, const QString &currency)
{
    return std::any_of(items.cbegin(), items.cend(), [&currency](const SaleItem &item) {
        return (item.market && item.market->currency != currency)
               || (item.purchasePrice && item.purchaseCurrency.value_or(QStringLiteral("EUR")) != currency);
    });
}

// The order must match the cells built in csv, column for column.
QStringList SaleExportService::csvHeaders(const AppLocalizations &l10n)
{
    return {l10n.saleExportColumnArtist(),          l10n.saleExportColumnTitle(),
            l10n.saleExportColumnMedia(),           l10n.saleExportColumnFormat(),
            l10n.saleExportColumnYear(),            l10n.saleExportColumnLabel(),
            l10n.saleExportColumnCatalogNumber(),   l10n.saleExportColumnCountry(),
            l10n.saleExportColumnBarcode(),         l10n.saleExportColumnMediaCondition(),
            l10n.saleExportColumnSleeveCondition(), l10n.saleExportColumnQuantity(),
            l10n.saleExportColumnPrice(),           l10n.saleExportColumnCurrency(),
            l10n.saleExportColumnMarketValue(),     QStringLiteral("Discogs")};
}

QString SaleExportService::csv(const QList<SaleItem> &items, const SaleOptions &options, const AppLocalizations &l10n)
{
    const QString separator = QLocale(l10n.localeName()).decimalPoint();
    const auto code = [](const std::optional<Condition> &condition) {
        return condition ? conditionCode(*condition) : QString();
    };
    QList<QStringList> rows;
    rows.reserve(items.size() + 1);
    rows.append(csvHeaders(l10n));
    for (const SaleItem &item : items) {
        const std::optional<double> price = salePrice(item, options);
        // The currency cell is filled only beside a price. The market value is in the options'
        // currency too, but without adjustment or rounding to halves.
        rows.append({item.artist, item.title, labelIn(item.media, l10n), labelIn(item.format, l10n), textOf(item.year),
                     textOf(item.label), textOf(item.catalogNumber), textOf(item.country), textOf(item.barcode),
                     code(item.mediaCondition), code(item.sleeveCondition), QString::number(item.quantity),
                     decimalText(price, separator), price ? options.currency : QString(),
                     decimalText(saleMarketValue(item, options), separator), textOf(item.link)});
    }
    return CsvWriter::write(rows);
}

QString SaleExportService::saleMoney(const QString &currency, double amount, const AppLocalizations &l10n)
{
    const QString locale = l10n.localeName();
    QString text = QLocale(locale).toCurrencyString(amount, currencySymbol(currency, locale), wholeUnits(currency) ? 0 : 2);
    // Locales may put a no-break or narrow no-break space between digits and symbol; both become
    // plain spaces.
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    text.replace(QChar(0x202F), QLatin1Char(' '));
    return text;
}

QString SaleExportService::fileName(const QString &title, const QString &extension)
{
    // Lowercasing comes first so that capital umlauts are caught by the replacements below, which
    // in turn must run before other characters turn into hyphens. "Müller & Söhne" becomes
    // "mueller-soehne".
    QString name = title.toLower();
    name.replace(QStringLiteral("\u00E4"), QStringLiteral("ae"));
    name.replace(QStringLiteral("\u00F6"), QStringLiteral("oe"));
    name.replace(QStringLiteral("\u00FC"), QStringLiteral("ue"));
    name.replace(QStringLiteral("\u00DF"), QStringLiteral("ss"));
    static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
    name.replace(others, QStringLiteral("-"));
    while (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('-')))
        name.chop(1);
    // A title without any usable letter or digit, such as one wholly in Japanese, ends up empty
    // and takes this fixed name.
    if (name.isEmpty())
        name = QStringLiteral("verkaufsliste");
    return name + QLatin1Char('.') + extension;
}

// Everything that needs the services is collected here before the worker starts, which then works
// only from the input it is given.
QCoro::Task<QByteArray> SaleExportService::pdf(QList<SaleItem> items, SaleOptions options) const
{
    SalePdfInput input;
    input.fonts = PdfFontFiles::load(*_assets, QStringLiteral("assets/fonts/Roboto-Regular.ttf"),
                                     QStringLiteral("assets/fonts/Roboto-Bold.ttf"));
    // Must happen before the worker starts, on the UI thread, so the worker finds the fonts
    // already registered.
    input.fonts.prepare();
    input.date = _now().toLocalTime().date();
    // Only the address is stored, so the localizations must outlive the worker's job.
    input.l10n = &currentL10n();
    for (const SaleItem &item : items) {
        std::optional<QByteArray> bytes;
        if (item.cover) {
            // The small thumbnail is enough at the printed size.
            const std::optional<QString> thumb = _images->displayFile(*item.cover);
            // A thumbnail on disk is read directly; when the display file is missing or is another
            // file, the image store supplies the bytes.
            if (thumb && *thumb == _images->thumbPath(*item.cover)) {
                QFile file(*thumb);
                if (!file.open(QIODevice::ReadOnly))
                    throw std::runtime_error(("a cover could not be read: " + file.errorString()).toStdString());
                bytes = file.readAll();
            } else {
                bytes = co_await _images->read(*item.cover);
            }
        }
        // Appended for items without a cover as well, so covers and items stay matched by index.
        input.covers.append(std::move(bytes));
    }
    // Moved only now, as the loop above still reads the items.
    input.items = std::move(items);
    input.options = std::move(options);
    auto build = [input = std::move(input)] { return buildSalePdf(input); };
    co_return co_await runOnWorker(std::move(build));
}

} // namespace quorvale
