#pragma once

#include <QByteArray>
#include <QString>

namespace quorvale {

// The key of a stored image: the SHA-256 of its bytes as 64 lower-case hexadecimal digits.
QString imageHashOf(const QByteArray &bytes);

// Whether text has exactly the form of an image key, so it can safely become part of a path.
bool isImageHash(const QString &text);

} // namespace quorvale
