#pragma once

#include "services/scan/scan_session.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvale {

// What the evidence card says the scan recognised.
struct RecognizedFacts {
    std::optional<QString> barcode;
    QStringList titleLines;     // at most 3
    QStringList catalogNumbers; // at most 2
    std::optional<QString> label;
    std::optional<QString> textQuery;
    bool nothingRecognized = false;
    bool adoptAsIs = false; // "Use as is"
    bool addBack = false;   // "Add back cover"

    bool operator==(const RecognizedFacts &) const = default;
};

// Everything the result screen shows of one scan state and filter text, but the tiles themselves:
// those are the hits at `positions` of the ranked list.
struct ScanResultContent {
    RecognizedFacts facts;
    std::optional<QString> duplicateEditionId;
    QString serviceTitle; // empty: no service card
    QStringList serviceErrors;
    QString heading;
    int total = 0;
    QList<int> positions;
    bool filterShown = false;
    QString noMatch;     // empty: the filter leaves hits (or there are none)
    bool ambiguous = false;

    bool operator==(const ScanResultContent &) const = default;
};

RecognizedFacts recognizedFacts(const ScanSessionState &state);
ScanResultContent scanResultContent(const ScanSessionState &state, const QString &filter);

} // namespace quorvale
