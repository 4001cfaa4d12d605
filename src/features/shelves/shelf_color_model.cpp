/*
 * Keeps the chosen colour as an ARGB number and fills a swatch list from the fixed palette once,
 * at construction. Selecting a swatch goes through setArgb(), which signals real changes alone.
 */
#include "features/shelves/shelf_color_model.h"

namespace quorvale {

const QList<qint64> &ShelfColorModel::palette()
{
    static const QList<qint64> colors{0xFFE8603C, 0xFFE0A100, 0xFF2E9E5B, 0xFF1F9E9E, 0xFF3A7BD5,
                                      0xFF6E56CF, 0xFFC2417F, 0xFF8D6E63, 0xFF546E7A, 0xFF2B2B2B};
    return colors;
}

ShelfColorModel::ShelfColorModel(QObject *parent)
    : QObject(parent), _argb(palette().first()), _swatches(new RecordListModel({"fill"}, {}, this))
{
    QList<QVariantMap> swatches;
    for (const qint64 argb : palette())
        swatches.append({{QStringLiteral("fill"), QColor::fromRgba(QRgb(quint32(argb)))}});
    _swatches->setRows(std::move(swatches));
}

QColor ShelfColorModel::color() const
{
    return QColor::fromRgba(QRgb(quint32(_argb)));
}

// Accepts colours outside the palette too; paletteIndex() is then -1.
void ShelfColorModel::setArgb(qint64 argb)
{
    if (_argb == argb)
        return;
    _argb = argb;
    emit changed();
}

void ShelfColorModel::selectColor(int index)
{
    // An index outside the palette, such as -1, leaves the colour unchanged.
    if (index >= 0 && index < palette().size())
        setArgb(palette().at(index));
}

} // namespace quorvale
