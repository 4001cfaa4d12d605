/*
 * Converts listening queries between the C++ type, the QML value type and plain QML maps, and
 * builds one from a catalogue hit. The C++ side marks a missing barcode with an empty optional,
 * the value type with an empty string.
 */
#include "features/listen/listen_query_qml.h"

#include "domain/metadata_candidate.h"

namespace quorvale {
namespace {
const QString artistKey = QStringLiteral("artist");
const QString titleKey = QStringLiteral("title");
const QString barcodeKey = QStringLiteral("barcode");
} // namespace

ListenQueryValue ListenQueryValue::of(const ListenQuery &query)
{
    return {query.artist, query.title, query.barcode.value_or(QString())};
}

ListenQuery ListenQueryValue::query() const
{
    return {artist, title, barcode.isEmpty() ? std::nullopt : std::optional<QString>(barcode)};
}

ListenQuery listenQueryFor(const MetadataCandidate &candidate)
{
    // The check for an empty list must come before first(), which requires an element.
    return {candidate.artist, candidate.title,
            candidate.barcodes.isEmpty() ? std::nullopt : std::optional<QString>(candidate.barcodes.first())};
}

ListenQuery listenQueryFromMap(const QVariantMap &map)
{
    const QString barcode = map.value(barcodeKey).toString();
    return {map.value(artistKey).toString(), map.value(titleKey).toString(),
            barcode.isEmpty() ? std::nullopt : std::optional<QString>(barcode)};
}

QVariantMap listenQueryToMap(const ListenQuery &query)
{
    // Without a barcode the key stays in the map with an invalid QVariant, which
    // listenQueryFromMap() reads back as an empty string and so as none.
    return {{artistKey, query.artist},
            {titleKey, query.title},
            {barcodeKey, query.barcode ? QVariant(*query.barcode) : QVariant()}};
}

} // namespace quorvale
