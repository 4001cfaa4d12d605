/*
 * Turns a stored wish into the texts of its tile and the starting values of a release, and folds
 * the dialog's values back into the stored row. The functions hold no state and work on what they
 * are given: the price text reaches wishDetailsLine ready made, and editedWish receives the price
 * already read as a number.
 */
#include "features/wishlist/wishlist_texts.h"

#include "l10n/formats.h"

namespace quorvale {
namespace {

// Blank text becomes no value: " mint " is kept as "mint", while three spaces give null.
std::optional<QString> nullIfEmpty(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

} // namespace

QString maxPriceShown(double maxPrice, const std::optional<QString> &currency, const QString &defaultCurrency,
                      const ExchangeRates *rates, const QString &localeName)
{
    const QString own = currency.value_or(defaultCurrency);
    if (own == defaultCurrency)
        return formatPrice(maxPrice, defaultCurrency, localeName);
    // Without rates, or when they cannot convert this pair, the amount keeps its own currency
    // below, so an unconverted number is never labelled with the default one.
    if (const std::optional<double> converted = rates ? rates->convert(own, defaultCurrency, maxPrice) : std::nullopt)
        return formatPrice(*converted, defaultCurrency, localeName);
    return formatPrice(maxPrice, own, localeName);
}

QString wishDetailsLine(const WishlistRow &wish, const QString &priceShown, const AppLocalizations &l10n)
{
    QStringList parts;
    if (wish.maxPrice)
        parts << l10n.wishlistUpTo(priceShown);
    for (const std::optional<QString> &part : {wish.catalogNumber, wish.barcode, wish.notes}) {
        if (part && !part->isEmpty())
            parts << *part;
    }
    return parts.join(QStringLiteral(" · "));
}

MetadataRelease wishRelease(const WishlistRow &wish)
{
    MetadataRelease release;
    release.source = MetadataSource::manual;
    release.title = wish.title;
    if (!wish.artist.isEmpty())
        release.artists = {ArtistCredit{wish.artist}};
    release.catalogNumber = wish.catalogNumber;
    release.barcode = wish.barcode;
    // An absent or unknown code leaves this empty. The release then counts as vinyl, while the
    // format parser still gets the empty value and not the assumed vinyl.
    const std::optional<MediaType> medium = wish.mediaType ? enumFromCode<MediaType>(*wish.mediaType) : std::nullopt;
    release.mediaType = medium.value_or(MediaType::vinyl);
    release.format = parseReleaseFormat(wish.format.value_or(QString()), medium);
    release.discCount = 1;
    release.discogsReleaseId = wish.discogsReleaseId;
    release.mbReleaseId = wish.mbReleaseId;
    return release;
}

QString wishTitleError(const WishInput &input, const AppLocalizations &l10n)
{
    return input.title.trimmed().isEmpty() ? l10n.wishlistTitleRequired() : QString();
}

WishlistRow editedWish(WishlistRow existing, const WishInput &input, std::optional<double> maxPrice)
{
    existing.artist = input.artist.trimmed();
    existing.title = input.title.trimmed();
    existing.mediaType = input.medium;
    existing.maxPrice = maxPrice;
    existing.currency = maxPrice ? std::optional(input.currency) : std::nullopt;
    existing.notes = nullIfEmpty(input.notes);
    existing.priority = input.priority;
    return existing;
}

} // namespace quorvale
