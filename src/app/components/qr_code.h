#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace quorvale {

// A QR code of a text: byte mode, error correction M, the smallest version that holds it.
class QrCode {
public:
    using Matrix = QList<QList<bool>>; // rows of modules, true = dark

    // Empty when the text does not fit any version.
    [[nodiscard]] static Matrix modules(const QString &data);

    static constexpr int side = 104;
    static constexpr int cornerRadius = 8;
    static constexpr int quietZone = 4;

    // Paints the code on a white rounded square of `side` pixels with
    // a four-module quiet zone; module edges are rounded to whole pixels so neighbours meet.
    static void paint(class QPainter &painter, const Matrix &matrix, double side = QrCode::side);
    [[nodiscard]] static QImage image(const Matrix &matrix, double side = QrCode::side);
};

} // namespace quorvale
