#include "services/images/image_hash.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace quorvale {

QString imageHashOf(const QByteArray &bytes)
{
    // libcrypto's digest uses the processor's SHA instructions where it has them, about ten times
    // as fast as Qt's own: every image received or sent is digested, and a sync run moves thousands.
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), digest.data(), &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 digest failed");
    return QString::fromLatin1(QByteArray::fromRawData(reinterpret_cast<const char *>(digest.data()), qsizetype(length)).toHex());
}

bool isImageHash(const QString &text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

} // namespace quorvale
