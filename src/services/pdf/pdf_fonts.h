#pragma once

#include <QByteArray>
#include <QString>

namespace quorvale {

// Makes a TrueType font given as bytes available for painting and gives its family name. Each
// distinct font is registered once per process; throws std::runtime_error for bytes that are no
// font. Safe to call from a worker.
QString registerPdfFont(const QByteArray &bytes);

} // namespace quorvale
