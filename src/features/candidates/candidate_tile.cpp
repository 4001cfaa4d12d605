/*
 * Turns an identified candidate, and an ownership when there is one, into the maps that a tile and
 * its badge are drawn from. candidateTileData is where the helpers meet: it clamps the score once,
 * takes percentage, colour and confidence text from that one value, and nests the badge map under
 * its own key. Nothing is kept between calls, and the texts are fixed when a map is built, so a
 * change of language needs a new map.
 */
#include "features/candidates/candidate_tile.h"

#include "core/normalize.h"
#include "domain/enumeration_labels.h"
#include "features/listen/listen_query_qml.h"
#include "l10n/formats.h"
#include "l10n/l10n_lookup.h"

#include <algorithm>
#include <cmath>

namespace quorvale {
namespace {

const QColor kSureColor(0x2E, 0x9E, 0x5B);
const QColor kLikelyColor(0xE0, 0xA1, 0x00);
const QColor kUnsureColor(0x8A, 0x8A, 0x93);

// Clamping alone would let NaN through and turn infinity into full certainty, so a score that is
// not finite counts as 0.
double clampedScore(double score)
{
    return std::isfinite(score) ? std::clamp(score, 0.0, 1.0) : 0.0;
}

// The release id as the credit link takes it: a whole decimal number, else nothing.
QString integerId(const QString &id)
{
    // Eighteen digits always fit a signed 64-bit integer, whose largest value has nineteen.
    if (id.isEmpty() || id.size() > 18)
        return {};
    // Only ASCII digits pass; QChar::isDigit would also accept those of other scripts. A sign or a
    // blank makes the whole id empty.
    for (const QChar c : id)
        if (c < u'0' || c > u'9')
            return {};
    return id;
}

QString optionalName(const auto &value)
{
    return value ? enumName(*value) : QString();
}

} // namespace

QColor scoreColor(double score)
{
    // Tested from the top, each bound belonging to the better colour: 0.85 is green, 0.84 amber.
    // NaN fails both tests and ends up grey.
    if (score >= 0.85)
        return kSureColor;
    if (score >= 0.5)
        return kLikelyColor;
    return kUnsureColor;
}

int confidencePercent(double score)
{
    // std::round takes halves away from zero; 0.845 * 100 is 84.49999…, so go through a decimal
    // text of the product to round what the user sees, not the binary error.
    const double percent = clampedScore(score) * 100.0;
    // For 0.845 the text is "84.500000", which rounds to 85; rounding the product itself would
    // give 84.
    return int(std::round(QString::number(percent, 'f', 6).toDouble()));
}

QString sourceAttribution(MetadataSource source)
{
    // Without a default label, a compiler that checks enum switches can point out a source that
    // has no case here.
    switch (source) {
    case MetadataSource::musicBrainz:
        return currentL10n().scanAttributionMusicBrainz();
    case MetadataSource::discogs:
        return QStringLiteral("Data provided by Discogs.");
    case MetadataSource::deezer:
        return currentL10n().scanAttributionDeezer();
    case MetadataSource::appleMusic:
        return currentL10n().scanAttributionAppleMusic();
    case MetadataSource::manual:
        break;
    }
    return {};
}

QVariantMap ownershipBadgeData(const Ownership &ownership)
{
    const AppLocalizations &l10n = currentL10n();
    if (!ownership.exact)
        return {{QStringLiteral("exact"), false},
                {QStringLiteral("text"), l10n.scanOwnedAlbum(label(ownership.mediaType))},
                {QStringLiteral("color"), kLikelyColor}};
    // The number of copies is named from two upwards; 0 and 1 share the plain text.
    QString text = ownership.copies <= 1 ? l10n.scanOwnedExact() : l10n.scanOwnedExactCopies(ownership.copies);
    if (ownership.location && !ownership.location->isEmpty())
        text += QStringLiteral(" · ") + *ownership.location;
    return {{QStringLiteral("exact"), true}, {QStringLiteral("text"), text}, {QStringLiteral("color"), kSureColor}};
}

QVariantMap candidateTileData(const IdentifiedCandidate &found, const std::optional<Ownership> &ownership)
{
    const MetadataCandidate &c = found.candidate;
    QStringList facts;
    // Blank texts are dropped here, so the joined line never shows two separators in a row.
    const auto addFact = [&facts](const std::optional<QString> &text) {
        if (text && !text->trimmed().isEmpty())
            facts.append(text->trimmed());
    };
    addFact(c.formatText);
    addFact(c.year ? std::optional(QString::number(*c.year)) : std::nullopt);
    addFact(c.country);
    addFact(c.label);
    addFact(c.catalogNumber);
    const double score = clampedScore(found.score);
    const int percent = confidencePercent(score);
    const QColor color = scoreColor(score);
    // An id from another catalogue may be all digits too, so "discogsId" is filled by source and
    // not by the look of the id.
    QVariantMap tile{
        {QStringLiteral("id"), c.id},
        {QStringLiteral("key"), c.key()},
        {QStringLiteral("sourceName"), enumName(c.source)},
        {QStringLiteral("source"), label(c.source)},
        {QStringLiteral("title"), c.title},
        {QStringLiteral("artist"), c.artist},
        {QStringLiteral("facts"), facts.join(QStringLiteral(" · "))},
        {QStringLiteral("media"), optionalName(c.mediaType)},
        {QStringLiteral("format"), optionalName(c.format)},
        {QStringLiteral("thumbnail"), c.thumbUrl.value_or(QString())},
        {QStringLiteral("score"), score},
        {QStringLiteral("percent"), percent},
        {QStringLiteral("scoreColor"), color},
        {QStringLiteral("confidence"),
         confidenceLabel(score) + QStringLiteral(" · ") + currentL10n().scanConfidencePercent(percent)},
        {QStringLiteral("reasons"), found.reasons.join(QStringLiteral(", "))},
        {QStringLiteral("discogsId"), c.source == MetadataSource::discogs ? integerId(c.id) : QString()},
        {QStringLiteral("listenQuery"), listenQueryToMap(listenQueryFor(c))},
    };
    // The key is absent, not empty, when no ownership is given.
    if (ownership)
        tile.insert(QStringLiteral("owned"), ownershipBadgeData(*ownership));
    return tile;
}

} // namespace quorvale
