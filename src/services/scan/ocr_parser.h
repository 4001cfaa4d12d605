#pragma once

#include "services/vision/vision_service.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace quorvale {

// The parsed text of one scan: what the cover's lettering says about the record. Pure values; every
// function here is pure computation on text and never fails. Lengths count UTF-16 code units.
struct OcrAnalysis {
    QStringList titleLines{};     // at most four cleaned lines, largest lettering first
    QStringList catalogNumbers{}; // in order of discovery, distinct
    QStringList barcodes{};       // valid EAN/UPC codes in 13 digits, distinct
    QString text{};               // normalizeText of all lines joined by blanks
    int lineCount = 0;            // every line given, before any filtering
    std::optional<QString> label{}; // "AMIGA", "ETERNA", "LITERA", "AURORA" or "NOVA"

    bool operator==(const OcrAnalysis &) const = default;

    // The distinct words of `text` longer than one character.
    QSet<QString> tokens() const;
    // At most four text queries: the first two title lines together, then each of the first three.
    QStringList searchQueries() const;
};

// Typed text enters the parser as a line of full confidence and ordinary height at the top.
OcrLine typedLine(const QString &text);

// Title lines come from `lines` alone; everything else from `lines` followed by `extra`.
OcrAnalysis analyzeOcr(const QList<OcrLine> &lines, const QList<OcrLine> &extra = {});

QStringList extractBarcodes(const QStringList &lines);
QStringList extractCatalogNumbers(const QStringList &lines, bool loose);
// Numbers of the East German state labels, written "8 55 123".
QStringList extractGdrCatalogNumbers(const QStringList &lines, bool loose = false);
std::optional<QString> detectRecordLabel(const QStringList &lines);

// 0 to 1: how far a catalogue hit's artist and title are borne out by the cover's text.
double ocrSupport(const QString &artist, const OcrAnalysis &analysis, const QString &title);
// The same with the analysis's tokens worked out once, for callers that rate many hits.
double ocrSupport(const QString &artist, const OcrAnalysis &analysis, const QString &title, const QSet<QString> &tokens);
// The share of the text's words (stop words aside) that match one of the tokens.
double tokenCoverage(const QString &text, const QSet<QString> &tokens);

// Artist and title for a hand-made entry, from the title lines and the candidates' artists (best
// first); either may be empty.
std::pair<QString, QString> guessArtistTitle(const QStringList &titleLines, const QStringList &candidateArtists);

} // namespace quorvale
