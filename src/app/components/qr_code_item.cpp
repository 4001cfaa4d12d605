/*
 * Encodes the text only when it changes and paints the kept matrix as a square at the item's top
 * left corner.
 */
#include "app/components/qr_code_item.h"

#include <QPainter>

namespace quorvale {

void QrCodeItem::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_matrix = QrCode::modules(text);
    emit textChanged();
    update();
}

void QrCodeItem::paint(QPainter *painter)
{
    if (!m_matrix.isEmpty())
        QrCode::paint(*painter, m_matrix, std::min(width(), height()));
}

} // namespace quorvale
