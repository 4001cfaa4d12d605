#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace quorvale {

// The first product code (EAN-13, EAN-8, UPC-A, UPC-E) with a text in a grey picture. One code per
// scan: this zxing-cpp version aborts when one scan finds the same linear code twice.
std::optional<QString> readProductCode(const QImage &gray);

} // namespace quorvale
