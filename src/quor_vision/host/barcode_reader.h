#pragma once

#include <QString>

#include <opencv2/core.hpp>

#include <vector>

namespace quorvale::host {

struct ReadBarcode {
    QString payload;
    QString symbology; // "EAN13", "EAN8", "UPCE", "Code128", "Code39" or "ITF14"
};

// The product codes in a picture, one per distinct payload in the order they were found (the
// first of equal payloads wins): EAN-13 (a UPC-A code reads as its 13-digit EAN form), EAN-8,
// UPC-E, Code 128, Code 39, and interleaved 2 of 5 only as ITF-14, with 14 digits. Other codes,
// QR codes among them, are not reported.
std::vector<ReadBarcode> readBarcodes(const cv::Mat &rgb);

} // namespace quorvale::host
