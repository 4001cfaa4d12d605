/*
 * Encodes text into a matrix of modules with libqrencode, then paints that matrix, directly or
 * into an image. Encoding and painting are separate, so a caller can keep the matrix and repaint
 * without encoding again.
 */
#include "app/components/qr_code.h"

#include <QPainter>
#include <QPainterPath>

#include <qrencode.h>

#include <cmath>
#include <memory>

namespace quorvale {

QrCode::Matrix QrCode::modules(const QString &data)
{
    const QByteArray bytes = data.toUtf8();
    // Version 0 asks the encoder for the smallest symbol that holds the data.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0, QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        return {};
    Matrix matrix;
    // The symbol is square, and its `data` holds one byte per module, row after row.
    const int n = code->width;
    matrix.reserve(n);
    for (int i = 0; i < n; ++i) {
        QList<bool> row(n);
        for (int j = 0; j < n; ++j)
            row[j] = (code->data[i * n + j] & 1) != 0; // lowest bit: dark module
        matrix.append(std::move(row));
    }
    return matrix;
}

void QrCode::paint(QPainter &painter, const Matrix &matrix, double side)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    QPainterPath square;
    // The radius grows with the code: a side of 208 gives 8 * 208 / 104 = 16.
    const double radius = cornerRadius * side / QrCode::side;
    square.addRoundedRect(QRectF(0, 0, side, side), radius, radius);
    painter.fillPath(square, Qt::white);

    // Smoothing suits the rounded corners but would blur the module edges.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const qsizetype n = matrix.size();
    const double b = side / double(n + 2 * quietZone);
    // With 21 modules on a side of 104, `b` is about 3.59, and edges 0 to 3 fall at 14, 18, 22 and
    // 25. Modules are thus 4, 4 and 3 pixels wide, without gaps.
    auto edge = [b](qsizetype k) { return int(std::lround((k + quietZone) * b)); };
    for (qsizetype i = 0; i < n; ++i) {
        for (qsizetype j = 0; j < n; ++j) {
            // A `QRect` made from two points includes the second one, hence the -1.
            if (matrix[i][j])
                painter.fillRect(QRect(QPoint(edge(j), edge(i)), QPoint(edge(j + 1) - 1, edge(i + 1) - 1)), Qt::black);
        }
    }
    painter.restore();
}

QImage QrCode::image(const Matrix &matrix, double side)
{
    const int pixels = int(std::ceil(side));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, matrix, side);
    return image;
}

} // namespace quorvale
