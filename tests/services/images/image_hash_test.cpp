// The key of a stored image must be the SHA-256 of its bytes whatever computes it: keys written by
// earlier versions and by other devices name the same images.
#include "services/images/image_hash.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

TEST(ImageHash, IsTheSha256OfTheBytesInLowerCaseHexadecimal)
{
    const struct {
        QByteArray bytes;
        QString hash;
    } known[] = {
        {QByteArray(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {QByteArray(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto &[bytes, hash] : known) {
        EXPECT_EQ(imageHashOf(bytes), hash) << bytes.size() << " bytes";
        EXPECT_TRUE(isImageHash(imageHashOf(bytes)));
    }

    // Lengths around the digest's 64-byte blocks and a cover's size, against Qt's own digest.
    QRandomGenerator generator(11);
    for (const qsizetype size : {1, 55, 56, 63, 64, 65, 127, 128, 129, 4096, 131'071, 262'144}) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char &byte : bytes)
            byte = char(generator.bounded(256));
        EXPECT_EQ(imageHashOf(bytes),
                  QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()))
            << size << " bytes";
    }
}

} // namespace
