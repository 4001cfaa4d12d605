#pragma once

#include "domain/enumerations.h"
#include "domain/metadata_candidate.h"
#include "services/scan/ocr_parser.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace quorvale {

// What one scan found: a barcode, the parsed cover text and the front picture's features.
struct ScanEvidence {
    std::optional<QString> barcode{}; // typed, live-scanned, else the first read from the photos
    OcrAnalysis ocr{};
    std::optional<QList<float>> featureVector{};
    std::optional<int> featureRevision{};
    std::optional<qint64> dhash{};
    std::optional<QString> frontPath{};
    std::optional<QString> backPath{};
    std::optional<MediaType> preferredMedia{};

    bool operator==(const ScanEvidence &) const = default;

    std::optional<QString> effectiveBarcode() const
    {
        if (barcode)
            return barcode;
        return ocr.barcodes.isEmpty() ? std::nullopt : std::optional(ocr.barcodes.first());
    }
    bool isEmpty() const
    {
        return !effectiveBarcode() && ocr.titleLines.isEmpty() && ocr.catalogNumbers.isEmpty() && !featureVector &&
               !dhash;
    }
    ScanEvidence copyWith(OcrAnalysis analysis) const
    {
        ScanEvidence copy = *this;
        copy.ocr = std::move(analysis);
        return copy;
    }
};

// One ranked catalogue hit with its combined score (0 to 1) and the reasons shown to the user.
struct IdentifiedCandidate {
    MetadataCandidate candidate{};
    double score = 0;
    QStringList reasons{};

    bool operator==(const IdentifiedCandidate &) const = default;
};

// One answer of an identification run: partial while providers still answer, then complete.
struct IdentificationResult {
    QList<IdentifiedCandidate> candidates{}; // best first
    QStringList errors{};                    // distinct messages of failed provider calls
    bool anyProviderAnswered = false;
    bool complete = false;

    bool operator==(const IdentificationResult &) const = default;

    bool isUnambiguous() const
    {
        if (candidates.isEmpty())
            return false;
        const double best = candidates.first().score;
        if (candidates.size() == 1)
            return best >= 0.6;
        return best >= 0.6 && best - candidates.at(1).score >= 0.1;
    }
};

// 1 − Π(1 − clamp(s, 0, 0.99)): every further piece of evidence raises the score, which stays below 1.
inline double combinedScore(const QList<double> &scores)
{
    double rest = 1.0;
    for (double s : scores)
        rest *= 1.0 - std::clamp(s, 0.0, 0.99);
    return 1.0 - rest;
}

} // namespace quorvale
