/*
 * Fills 16 bytes with random bits, overwrites the first six with the time, sets the version and
 * variant bits and prints dashed hex.
 */
#include "core/ids.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <array>

namespace quorvale {

QString newId() { return newId(QDateTime::currentMSecsSinceEpoch()); }

QString newId(qint64 unixMillis)
{
    std::array<quint32, 4> random{};
    QRandomGenerator::system()->fillRange(random.data(), random.size());
    std::array<unsigned char, 16> bytes{};
    for (int i = 0; i < 16; ++i)
        bytes[std::size_t(i)] = static_cast<unsigned char>(random[std::size_t(i / 4)] >> (8 * (i % 4)));
    const auto ms = quint64(unixMillis);
    // Most significant byte first, so the text sorts by time: 0x0102 puts 01 in byte 4 and 02 in
    // byte 5.
    for (int i = 0; i < 6; ++i)
        bytes[std::size_t(i)] = static_cast<unsigned char>(ms >> (8 * (5 - i)));
    bytes[6] = static_cast<unsigned char>(0x70 | (bytes[6] & 0x0F));
    // Six random bits stay below the variant bits, so this hex digit is 8, 9, a or b.
    bytes[8] = static_cast<unsigned char>(0x80 | (bytes[8] & 0x3F));

    const QByteArray hex = QByteArray(reinterpret_cast<const char *>(bytes.data()), 16).toHex();
    return QString::fromLatin1(hex.left(8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-' + hex.mid(16, 4) + '-'
                               + hex.mid(20));
}

} // namespace quorvale
