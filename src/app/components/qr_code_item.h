/*
 * Exposes a QR code to QML as a painted item driven by its text. The matrix is derived from the
 * text and must be replaced together with it, before `textChanged` is emitted, because that signal
 * also announces `modulesPerSide`.
 */
#pragma once

#include "app/components/qr_code.h"

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// Paints the QR code of `text` to fill the item (see `QrCodeImage`).
class QrCodeItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(QrCodePainter)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int modulesPerSide READ modulesPerSide NOTIFY textChanged)

public:
    explicit QrCodeItem(QQuickItem *parent = nullptr) : QQuickPaintedItem(parent) {}

    QString text() const { return m_text; }
    void setText(const QString &text);
    // 0 when there is no code to paint.
    int modulesPerSide() const { return int(m_matrix.size()); }

    void paint(QPainter *painter) override;

signals:
    void textChanged();

private:
    QString m_text;
    QrCode::Matrix m_matrix;
};

} // namespace quorvale
