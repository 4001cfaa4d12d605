#pragma once

#include <QImage>
#include <QQuickItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// An image file (a local path or a resource URL) drawn cropped to fill the item, with rounded
// corners. `ready` is false while nothing could be decoded, so the caller can show a stand-in.
// `decodeWidth` above 0 decodes the file scaled down to that width (never up), for images shown small.
// The rounded picture is drawn once per size and shown as it is, rather than painted into a buffer
// the scene graph copies again: a screenful of covers holds one picture per cover.
class RoundedImage : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(int decodeWidth READ decodeWidth WRITE setDecodeWidth NOTIFY decodeWidthChanged)
    Q_PROPERTY(bool ready READ isReady NOTIFY sourceChanged)

public:
    explicit RoundedImage(QQuickItem *parent = nullptr);

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    double radius() const { return m_radius; }
    void setRadius(double radius);
    int decodeWidth() const { return m_decodeWidth; }
    void setDecodeWidth(int width);
    bool isReady() const { return !m_image.isNull(); }

    // The image cropped to fill `size` logical pixels around its centre, with rounded corners, on a
    // picture at `scale` device pixels each.
    static QImage rounded(const QImage &image, QSizeF size, double scale, double radius);

signals:
    void sourceChanged();
    void radiusChanged();
    void decodeWidthChanged();

protected:
    void componentComplete() override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    // Shows an image decoded elsewhere (an empty one shows nothing).
    void showImage(QImage image);

    // Decodes once all properties are set, so a size given after the source costs no second read.
    virtual void load();

private:
    QUrl m_source;
    double m_radius = 0;
    int m_decodeWidth = 0;
    QImage m_image;
    bool m_stale = true; // the node shows another picture than the one these values draw
};

} // namespace quorvale
