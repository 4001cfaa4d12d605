#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// Shows the newest frame of a live feed of the frame registry, by the feed's id, scaled to cover
// the item (cropped) or to fit it. Nothing is drawn before the first frame or for id -1.
class CameraPreview : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double frameId READ frameId WRITE setFrameId NOTIFY frameIdChanged)
    Q_PROPERTY(bool crop READ crop WRITE setCrop NOTIFY cropChanged)
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY hasFrameChanged)

public:
    explicit CameraPreview(QQuickItem *parent = nullptr);

    qint64 frameId() const { return _frameId; }
    void setFrameId(qint64 id);
    bool crop() const { return _crop; }
    void setCrop(bool crop);
    bool hasFrame() const { return !_image.isNull(); }

    void paint(QPainter *painter) override;

signals:
    void frameIdChanged();
    void cropChanged();
    void hasFrameChanged();

private:
    void takeNewest();

    qint64 _frameId = -1;
    bool _crop = false;
    QImage _image;
};

} // namespace quorvale
