#pragma once

#include "domain/enumerations.h"

#include <QString>

namespace quorvale {

// An image of the image store, keyed by the SHA-256 of its stored JPEG bytes.
struct StoredImage {
    QString hash{}; // 64 lower-case hexadecimal digits
    int width = 0;
    int height = 0;
    qint64 dhash = 0; // perceptual difference hash
    ImageKind kind = ImageKind::front;
    ImageSource source = ImageSource::photo;

    bool operator==(const StoredImage &) const = default;

    StoredImage withKind(ImageKind newKind) const
    {
        StoredImage copy = *this;
        copy.kind = newKind;
        return copy;
    }
};

} // namespace quorvale
