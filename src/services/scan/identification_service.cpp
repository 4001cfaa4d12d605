/*
 * Turns the evidence of a scan into a ranked list of catalogue candidates. identifyProgressively
 * puts everything into a shared Run and starts runIdentification, which works through the query
 * steps in stages(). Each step asks the active providers side by side; their hits are merged into
 * the Run, and a fresh ranking goes to the stream after each answer with hits. Steps run one after
 * another because later ones depend on the candidates found so far. identify() reads the same
 * stream to its end and keeps the last result.
 */
#include "services/scan/identification_service.h"

#include "core/normalize.h"
#include "domain/enumeration_labels.h"
#include "l10n/l10n_lookup.h"
#include "services/metadata/metadata_exception.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace quorvale {

namespace {

using Search = std::function<QCoro::Task<QList<MetadataCandidate>>(const MetadataProvider &)>;
using Scoring = std::function<double(const MetadataCandidate &)>;
using Pair = std::pair<double, QString>;

// The word must already be normalised and must be a single word, since the text is split at blanks
// before the comparison. A missing text gives false.
bool wordsInclude(const std::optional<QString> &text, const QString &word)
{
    return text && normalizeText(*text).split(u' ').contains(word);
}

// Everything one run keeps; dropped when the run ends.
struct Run {
    ScanEvidence evidence;
    MetadataProviders active;
    IdentificationStream stream;
    const AppLocalizations *l10n = nullptr;
    // Candidate keys in the order they were first found. The hash has no order of its own, so this
    // is what makes ties come out the same way in the stable sort.
    QStringList order;
    QHash<QString, MetadataCandidate> candidates;
    // Every score and reason a candidate has earned from queries; a release found by several
    // providers or steps has several entries.
    QHash<QString, QList<Pair>> pairs;
    QStringList errors;
    // Set by any provider that replied, even without hits, which tells an empty result from one
    // where no catalogue could be reached.
    bool answered = false;

    const OcrAnalysis &ocr() const { return evidence.ocr; }
    const std::optional<QString> &label() const { return evidence.ocr.label; }

    double support(const MetadataCandidate &c) const { return ocrSupport(c.artist, ocr(), c.title); }

    bool labelMatches(const MetadataCandidate &c) const
    {
        return label() && wordsInclude(c.label, normalizeText(*label()));
    }

    // The first hit with a key supplies the candidate's data; later hits with the same key add
    // only their score and reason.
    void collect(const QList<MetadataCandidate> &hits, const Scoring &score, const QString &reason)
    {
        for (const MetadataCandidate &hit : hits) {
            const QString key = hit.key();
            if (!candidates.contains(key)) {
                candidates.insert(key, hit);
                order.append(key);
            }
            pairs[key].append({score(hit), reason});
        }
    }

    // Works on a copy of the collected pairs. Rankings are made again after each answer, so cover
    // evidence written back into the Run would be counted several times.
    IdentifiedCandidate ranked(const MetadataCandidate &c) const
    {
        QList<Pair> evidencePairs = pairs.value(c.key());
        if (!ocr().titleLines.isEmpty() || !ocr().text.isEmpty()) {
            const double s = support(c);
            // Support below one half adds nothing; a support of 0.8 adds a score of 0.48.
            if (s >= 0.5)
                evidencePairs.append({s * 0.6, l10n->scanServiceReasonCoverText()});
            const std::optional<QString> own = c.catalogNumber ? normalizeCatalogNumber(*c.catalogNumber) : std::nullopt;
            const bool sameNumber = std::any_of(ocr().catalogNumbers.begin(), ocr().catalogNumbers.end(), [&](const QString &n) {
                const std::optional<QString> norm = normalizeCatalogNumber(n);
                // The printed number must normalise to something non-empty, otherwise two numbers
                // that are both missing would count as equal.
                return norm && !norm->isEmpty() && norm == own;
            });
            if (sameNumber)
                evidencePairs.append({0.6, l10n->scanServiceReasonCatalogNumber()});
            if (labelMatches(c))
                evidencePairs.append({0.35, l10n->scanServiceReasonLabel(*label())});
        }
        QList<double> scores;
        QStringList reasons;
        for (const auto &[score, reason] : evidencePairs) {
            scores.append(score);
            // A reason is shown once, but each of its scores still goes into the combined score.
            if (!reasons.contains(reason))
                reasons.append(reason);
        }
        double score = combinedScore(scores);
        // The deductions multiply, and each applies only when the facts it compares are known. A
        // combined score of 0.9 with the wrong medium and another label becomes 0.9 × 0.85 × 0.8 =
        // 0.612.
        if (evidence.preferredMedia && c.mediaType && *c.mediaType != *evidence.preferredMedia)
            score *= 0.85;
        if (label() && c.label && !wordsInclude(c.label, normalizeText(*label())))
            score *= 0.8;
        // Only for candidates without a media type, where the format text is the remaining hint.
        if (!c.mediaType && c.formatText && c.formatText->toLower().contains(QStringLiteral("cassette")))
            score *= 0.7;
        return IdentifiedCandidate{c, score, reasons};
    }

    IdentificationResult ranking(bool complete) const
    {
        QList<IdentifiedCandidate> list;
        for (const QString &key : order)
            list.append(ranked(candidates.value(key)));
        std::stable_sort(list.begin(), list.end(), [](const IdentifiedCandidate &a, const IdentifiedCandidate &b) {
            if (a.score != b.score)
                return a.score > b.score;
            // Equal scores are settled by the provider's own score, with a missing one taken as 0.
            return a.candidate.score.value_or(0) > b.candidate.score.value_or(0);
        });
        // Cut only after sorting, so the limit drops the weakest candidates and not the latest
        // found.
        return IdentificationResult{list.mid(0, IdentificationService::maxCandidates), errors, answered, complete};
    }
};

// One provider's call of a query step: its hits are merged and a partial ranking sent as soon as
// it answers; a failure that is no catalogue error is kept for the step's end.
QCoro::Task<void> ask(std::shared_ptr<Run> run, std::shared_ptr<MetadataProvider> provider, Search search,
                      Scoring score, QString reason, std::shared_ptr<std::exception_ptr> failure)
{
    try {
        auto call = search(*provider);
        const QList<MetadataCandidate> hits = co_await std::move(call);
        run->collect(hits, score, reason + QStringLiteral(" (") + labelIn(provider->source(), *run->l10n) + u')');
        run->answered = true;
        if (!hits.isEmpty())
            run->stream.add(run->ranking(false));
    } catch (const MetadataException &e) {
        // A catalogue that fails becomes a message in the result while the others go on; the same
        // message is listed once.
        if (!run->errors.contains(e.message()))
            run->errors.append(e.message());
    } catch (...) {
        // Only the first such failure is kept, as query() can rethrow just one.
        if (!*failure)
            *failure = std::current_exception();
    }
}

// Asks every active provider at once and waits for all of them.
QCoro::Task<void> query(std::shared_ptr<Run> run, Search search, Scoring score, QString reason)
{
    auto failure = std::make_shared<std::exception_ptr>();
    std::vector<QCoro::Task<void>> calls;
    // QCoro tasks start when they are created, so filling the vector first lets the calls overlap;
    // the loop below only waits for them.
    for (const std::shared_ptr<MetadataProvider> &provider : run->active)
        calls.push_back(ask(run, provider, search, score, reason, failure));
    for (QCoro::Task<void> &call : calls)
        co_await std::move(call);
    // Thrown only after every call has ended, so none is still adding to the Run when the failure
    // reaches runIdentification.
    if (*failure)
        std::rethrow_exception(*failure);
}

QCoro::Task<void> textSearch(std::shared_ptr<Run> run, std::optional<QString> label)
{
    // Full support gives 0.5, less than a barcode hit scores, because a text search is weaker
    // evidence.
    const Scoring score = [run](const MetadataCandidate &c) { return 0.5 * run->support(c); };
    for (const QString &text : run->ocr().searchQueries().mid(0, 2)) {
        const Search search = [text, label](const MetadataProvider &p) { return p.searchByText(text, label); };
        auto step = query(run, search, score, run->l10n->scanServiceReasonCoverTextSearch());
        co_await std::move(step);
        // Looks at all candidates of the run, including those from earlier steps. If one fits the
        // cover at 0.9 or more, and the label when one is given, the second query is saved.
        const bool wellSupported = std::any_of(run->candidates.begin(), run->candidates.end(), [&](const MetadataCandidate &c) {
            return (!label || run->labelMatches(c)) && run->support(c) >= 0.9;
        });
        if (wellSupported)
            break;
    }
}

QCoro::Task<void> stages(std::shared_ptr<Run> run)
{
    const std::optional<QString> barcode = run->evidence.effectiveBarcode();
    if (barcode) {
        const QString b = *barcode;
        const Search search = [b](const MetadataProvider &p) { return p.searchByBarcode(b); };
        const Scoring score = [b](const MetadataCandidate &c) {
            const bool same = std::any_of(c.barcodes.begin(), c.barcodes.end(),
                                          [&](const QString &code) { return normalizeBarcode(code) == b; });
            // A provider may return a release without listing the scanned code, so such a hit
            // still scores 0.8 instead of 0.95.
            return same ? 0.95 : 0.8;
        };
        auto step = query(run, search, score, run->l10n->scanServiceReasonBarcode());
        co_await std::move(step);
    }
    // Printed numbers are tried only while nothing has been found. The check stands outside the
    // loop, so the second number is asked even when the first brought hits.
    if (run->candidates.isEmpty()) {
        for (const QString &number : run->ocr().catalogNumbers.mid(0, 2)) {
            const Search search = [number](const MetadataProvider &p) { return p.searchByCatalogNumber(number); };
            const std::optional<QString> wanted = normalizeCatalogNumber(number);
            const Scoring score = [wanted](const MetadataCandidate &c) {
                return c.catalogNumber && normalizeCatalogNumber(*c.catalogNumber) == wanted ? 0.6 : 0.3;
            };
            auto step = query(run, search, score, run->l10n->scanServiceReasonCatalogNumberValue(number));
            co_await std::move(step);
        }
    }
    // Text is searched when nothing was found or there was no barcode. Hits from a barcode make it
    // needless, while hits from a catalogue number alone do not.
    if (!run->ocr().titleLines.isEmpty() && (run->candidates.isEmpty() || !barcode)) {
        const std::optional<QString> label = run->label();
        if (label) {
            auto withLabel = textSearch(run, label);
            co_await std::move(withLabel);
        }
        // The search without a label is skipped only if a candidate of the printed label has at
        // least half its support from the cover.
        const bool labelled = label && std::any_of(run->candidates.begin(), run->candidates.end(), [&](const MetadataCandidate &c) {
            return run->labelMatches(c) && run->support(c) >= 0.5;
        });
        if (!labelled) {
            auto plain = textSearch(run, std::nullopt);
            co_await std::move(plain);
        }
    }
}

// Both ways out close the stream, or a reader waiting for the next result would never be released.
// The complete ranking must be added before closing.
QCoro::Task<void> runIdentification(std::shared_ptr<Run> run)
{
    try {
        auto all = stages(run);
        co_await std::move(all);
        run->stream.add(run->ranking(true));
        run->stream.close();
    } catch (...) {
        run->stream.close(std::current_exception());
    }
}

} // namespace

IdentificationStream IdentificationService::identifyProgressively(ScanEvidence evidence) const
{
    auto run = std::make_shared<Run>();
    run->evidence = std::move(evidence);
    run->l10n = &currentL10n();
    // Null and unconfigured providers are left out here, so the steps need no further check. With
    // none left, the run still ends with an empty, complete result.
    for (const std::shared_ptr<MetadataProvider> &provider : _providers)
        if (provider && provider->isConfigured())
            run->active.append(provider);
    // The task is not kept: dropping a QCoro task does not stop its coroutine, which holds the Run
    // through its own shared pointer.
    runIdentification(run);
    return run->stream;
}

QCoro::Task<IdentificationResult> IdentificationService::identify(ScanEvidence evidence) const
{
    IdentificationStream stream = identifyProgressively(std::move(evidence));
    IdentificationResult last;
    while (true) {
        auto next = stream.next();
        std::optional<IdentificationResult> result = co_await std::move(next);
        if (!result)
            break;
        // Each result replaces the one before, so after a normal run this is the complete ranking,
        // which is sent last.
        last = std::move(*result);
    }
    co_return last;
}

} // namespace quorvale
