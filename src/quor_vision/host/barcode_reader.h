#pragma once

#include <QString>

#include <opencv2/core.hpp>

#include <functional>
#include <vector>

namespace quorvale::host {

struct ReadBarcode {
    QString payload;
    QString symbology; // "EAN13", "EAN8", "UPCE", "Code128", "Code39" or "ITF14"
    std::vector<cv::Point2f> outline{}; // where it was read, in pixels of the picture read
};

// How a read tells bars from spaces: two reads with different ones err independently.
enum class BarThreshold { local, global };

// The product codes in a picture, one per distinct payload in the order they were found (the
// first of equal payloads wins): EAN-13 (a UPC-A code reads as its 13-digit EAN form), EAN-8,
// UPC-E, Code 128, Code 39, and interleaved 2 of 5 only as ITF-14, with 14 digits. Other codes,
// QR codes among them, are not reported.
std::vector<ReadBarcode> readBarcodes(const cv::Mat &rgb, BarThreshold threshold = BarThreshold::local);

// How a blurred photo's bars are brought back apart before a read: an unsharp mask of the grey
// picture. Two masks of different radius or strength err differently, so their reads count as
// independent.
struct BarSharpening {
    double radius; // sigma of the blur subtracted, in pixels
    double amount; // how much of the difference is added back
};
cv::Mat sharpenedBars(const cv::Mat &grey, BarSharpening sharpening);

// The codes in a grey picture read band by band: a band of a few hundred rows is scanned on many
// more of its rows than a read of the whole picture samples, which can miss a small label's few
// good ones. Bands are read upright only, so this complements a whole-picture read rather than
// replacing it. Outlines are in pixels of the whole picture.
std::vector<ReadBarcode> readBarcodesInBands(const cv::Mat &grey);

// The part of the grey picture that a code's bars and the digits printed under them take, with its
// quiet zones. A read's outline may be a single scan line across the bars; the bars' ends are found
// from it as the rows above and below that cross far fewer edges.
std::vector<cv::Point2f> labelRegion(const cv::Mat &grey, const ReadBarcode &code);
// The band under a code's bars where its digits are printed, clamped to the picture.
cv::Rect digitsBelow(const cv::Mat &grey, const ReadBarcode &code);

// Whether the digits read from under a code's bars are its payload: all of them, or all but the
// leading zero a UPC-A code gains as an EAN-13.
bool printedDigitsAgree(const QString &payload, const QString &digits);

// The codes of several independent reads of one picture (other scales, other thresholds) that a
// second read confirms, each once, in the order the reads found them. A code only one read found is
// kept only when `confirmed` says so (its printed digits agree); otherwise it is dropped, since a
// misread code is worse than none. For the same reason, of two codes read at the same place only
// the one more reads found stands, and neither when as many found each.
std::vector<ReadBarcode> agreedCodes(const std::vector<std::vector<ReadBarcode>> &reads,
                                     const std::function<bool(const ReadBarcode &)> &confirmed);

} // namespace quorvale::host
