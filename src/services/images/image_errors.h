#pragma once

#include "core/failure.h"

#include <QString>

#include <stdexcept>

namespace quorvale {

// Bytes that no image decoder accepts, or a picture too large to decode safely.
class ImageFormatError : public std::runtime_error, public Failure {
public:
    ImageFormatError()
        : std::runtime_error("Bild konnte nicht gelesen werden"), Failure(FailureKind::images)
    {
    }
    QString userText() const override;
};

// Bytes offered under a hash that is not their SHA-256.
class ImageHashMismatchError : public std::logic_error, public Failure {
public:
    ImageHashMismatchError(const QString &expected, const QString &actual)
        : std::logic_error(
            QStringLiteral("Bildprüfsumme stimmt nicht: erwartet %1, erhalten %2").arg(expected, actual).toStdString()),
          Failure(FailureKind::images)
    {
    }
    QString userText() const override;
};

// A text used as an image hash that is not 64 lower-case hexadecimal digits; it never reaches a path.
class InvalidImageHashError : public std::invalid_argument, public Failure {
public:
    explicit InvalidImageHashError(const QString &hash)
        : std::invalid_argument(QStringLiteral("Ungültige Bildprüfsumme: %1").arg(hash.left(80)).toStdString()),
          Failure(FailureKind::images)
    {
    }
    QString userText() const override;
};

} // namespace quorvale
