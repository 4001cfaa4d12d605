#pragma once

#include <QString>

#include <stdexcept>

namespace quorvale {

// Bytes that no image decoder accepts, or a picture too large to decode safely.
class ImageFormatError : public std::runtime_error {
public:
    ImageFormatError()
        : std::runtime_error("Bild konnte nicht gelesen werden")
    {
    }
};

// Bytes offered under a hash that is not their SHA-256.
class ImageHashMismatchError : public std::logic_error {
public:
    ImageHashMismatchError(const QString &expected, const QString &actual)
        : std::logic_error(
            QStringLiteral("Bildprüfsumme stimmt nicht: erwartet %1, erhalten %2").arg(expected, actual).toStdString())
    {
    }
};

// A text used as an image hash that is not 64 lower-case hexadecimal digits; it never reaches a path.
class InvalidImageHashError : public std::invalid_argument {
public:
    explicit InvalidImageHashError(const QString &hash)
        : std::invalid_argument(QStringLiteral("Ungültige Bildprüfsumme: %1").arg(hash.left(80)).toStdString())
    {
    }
};

} // namespace quorvale
