/*
 * Turns a stored edition or a typed query into the kind of evidence a cover scan yields, lets the
 * identification service rank releases for it, and trims the ranking. The edition path loads the
 * detail, builds evidence, identifies and keeps only close matches of the same album; the query
 * path applies no threshold and merely cuts the list. Both throw when a result holds nothing but
 * errors, so a failed search is not mistaken for an empty one. The declined flag is a plain
 * setting with its own key and provider.
 */
#include "features/album/edition_match.h"

#include "app/providers/app_providers.h"
#include "app/providers/repository_providers.h"
#include "app/providers/scan_providers.h"
#include "core/normalize.h"
#include "data/db/app_database.h"
#include "data/repositories/collection_repository.h"
#include "services/listen/listen_matching.h"
#include "services/listen/listen_models.h"
#include "services/metadata/metadata_exception.h"
#include "services/scan/identification_service.h"
#include "services/scan/scan_pipeline.h"

namespace quorvale {
namespace {

constexpr double matchThreshold = 0.45;
constexpr qsizetype proposals = 4;
constexpr qsizetype searchResults = 15;

// Synthetic lines differ only in text and height; the other two values are fixed, so height alone
// ranks one line above another.
OcrLine line(const QString &text, double height)
{
    return OcrLine{text, 1.0, height, 0.0};
}

// The services and the id are taken by value: the coroutine frame then owns them, and they stay
// alive across both awaits even if the caller has returned.
QCoro::Task<CandidateList> findEditionMatches(std::shared_ptr<CollectionRepository> collection,
                                              std::shared_ptr<IdentificationService> identification, QString editionId)
{
    auto reading = collection->getEditionDetail(std::move(editionId));
    const std::optional<EditionDetail> detail = co_await std::move(reading);
    if (!detail)
        co_return CandidateList{};
    auto identifying = identification->identify(editionEvidence(*detail));
    const IdentificationResult result = co_await std::move(identifying);
    co_return editionMatches(result, *detail);
}

QCoro::Task<CandidateList> searchReleases(std::shared_ptr<IdentificationService> identification, QString query)
{
    auto identifying = identification->identify(queryEvidence(query));
    const IdentificationResult result = co_await std::move(identifying);
    throwWhenOnlyErrors(result);
    co_return result.candidates.mid(0, searchResults);
}

QCoro::Task<bool> readDismissed(std::shared_ptr<AppDatabase> database, QString editionId)
{
    auto reading = database->getSetting(enrichDismissedKey(editionId));
    const std::optional<QString> value = co_await std::move(reading);
    // A setting that was never written is an empty optional, which compares unequal to "1", so it
    // reads as not declined.
    co_return value == QStringLiteral("1");
}

} // namespace

QString enrichDismissedKey(const QString &editionId)
{
    return QStringLiteral("enrich.dismissed.") + editionId;
}

ScanEvidence editionEvidence(const EditionDetail &detail)
{
    QList<OcrLine> lines;
    if (!detail.release.artistDisplay.isEmpty())
        lines.append(line(detail.release.artistDisplay, 0.1));
    lines.append(line(detail.release.title, 0.09));
    const OcrAnalysis parsed = analyzeOcr(lines);

    // Built afresh from the parsed lines instead of altering them, so that the entered catalogue
    // number can go in front.
    OcrAnalysis analysis;
    analysis.titleLines = parsed.titleLines;
    const std::optional<QString> &entered = detail.edition.catalogNumber;
    if (entered && !entered->isEmpty())
        analysis.catalogNumbers.append(*entered);
    // Skips an exact repeat of the entered number. With "AB 1" entered and "AB 1", "CD 2" parsed,
    // the list becomes "AB 1", "CD 2"; another spelling of the same number stays as a further
    // entry.
    for (const QString &number : parsed.catalogNumbers)
        if (!entered || number != *entered)
            analysis.catalogNumbers.append(number);
    analysis.barcodes = parsed.barcodes;
    // Without an entered number the joined space is left at the end, and trimmed() removes it.
    analysis.text = (parsed.text + u' ' + (entered ? normalizeText(*entered) : QString())).trimmed();
    analysis.lineCount = parsed.lineCount;
    // Neither the stored label nor one read from the synthetic lines: only the printed cover may say.
    analysis.label = std::nullopt;

    return ScanPipeline::evidenceFrom(std::nullopt, std::nullopt, detail.edition.barcodeNorm, detail.mediaType())
        .copyWith(std::move(analysis));
}

ScanEvidence queryEvidence(const QString &query)
{
    return ScanPipeline::evidenceFrom().copyWith(analyzeOcr({line(query, 0.1)}));
}

void throwWhenOnlyErrors(const IdentificationResult &result)
{
    // Errors next to at least one candidate are tolerated: one failing catalogue does not hide
    // what the others found.
    if (result.candidates.isEmpty() && !result.errors.isEmpty())
        throw MetadataException(result.errors.first(), MetadataFlags{false, false, true});
}

QList<IdentifiedCandidate> editionMatches(const IdentificationResult &result, const EditionDetail &detail)
{
    throwWhenOnlyErrors(result);
    const ListenQuery album{detail.release.artistDisplay, detail.release.title, std::nullopt};
    QList<IdentifiedCandidate> kept;
    for (const IdentifiedCandidate &found : result.candidates) {
        // A score that is no number fails the comparison and is left out.
        if (!(found.score >= matchThreshold))
            continue;
        if (!albumMatchScore(album, found.candidate.artist, found.candidate.title))
            continue;
        // Candidates are taken in the order of the result, so the four kept are the best only
        // because the list arrives ranked. Scores of 0.9, 0.45 and 0.44 keep the first two,
        // provided the album matches as well.
        kept.append(found);
        if (kept.size() == proposals)
            break;
    }
    return kept;
}

const ProviderFamily<QString, AsyncValue<CandidateList>> editionMatchProvider{
    QStringLiteral("editionMatchProvider"),
    [](ProviderRef &ref, const QString &editionId) {
        return AsyncValue<CandidateList>::run(findEditionMatches(
            ref.read(collectionRepositoryProvider), ref.read(identificationServiceProvider), editionId));
    },
    [](const QString &editionId) { return editionId; }, true};

const ProviderFamily<QString, AsyncValue<bool>> enrichDismissedProvider{
    QStringLiteral("enrichDismissedProvider"),
    [](ProviderRef &ref, const QString &editionId) {
        return AsyncValue<bool>::run(readDismissed(ref.read(databaseProvider), editionId));
    },
    [](const QString &editionId) { return editionId; }, true};

const ProviderFamily<QString, AsyncValue<CandidateList>> releaseSearchProvider{
    QStringLiteral("releaseSearchProvider"),
    [](ProviderRef &ref, const QString &query) {
        // The search gets the trimmed text, while the last lambda returns the query as typed.
        const QString trimmed = query.trimmed();
        if (trimmed.isEmpty())
            return AsyncValue<CandidateList>::of({});
        return AsyncValue<CandidateList>::run(searchReleases(ref.read(identificationServiceProvider), trimmed));
    },
    [](const QString &query) { return query; }, true};

} // namespace quorvale
