#pragma once

#include "app/components/rounded_image.h"
#include "app/startup/app_startup.h"

#include <QCoroTask>

#include <memory>

namespace quorvale {

// A picture from the web (album artwork) drawn like RoundedImage. It is fetched through the
// application's HTTP client by the one image download (http and https only, size-capped) and
// decoded only as JPEG, PNG or WebP. `ready` stays false while it loads and when it cannot be had.
//
// With `catalogSource` (a catalogue's source name, "discogs"), the request carries the image
// headers of that catalogue's active client, which decides per address what it may see.
//
// QML: RemoteImage { app: App; url: "https://..."; radius: 8; decodeWidth: 112 }
class RemoteImage : public quorvale::RoundedImage {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvale::AppStartup *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QString catalogSource READ catalogSource WRITE setCatalogSource NOTIFY catalogSourceChanged)

public:
    explicit RemoteImage(QQuickItem *parent = nullptr);
    ~RemoteImage() override;

    AppStartup *app() const;
    void setApp(AppStartup *app);
    QString url() const { return _url; }
    void setUrl(const QString &url);
    QString catalogSource() const { return _catalogSource; }
    void setCatalogSource(const QString &source);

signals:
    void appChanged();
    void urlChanged();
    void catalogSourceChanged();

protected:
    void load() override;

private:
    class Binding;

    QCoro::Task<void> fetch(QString url, int width, int generation);

    // An item cannot be an application-bound model itself, so it holds one.
    std::unique_ptr<Binding> _binding;
    QString _url;
    QString _catalogSource;
    int _generation = 0;
};

// The picture in the bytes when they hold a JPEG, PNG or WebP image, scaled down to `width` when
// that is above 0; a null image otherwise.
QImage decodeWebPicture(const QByteArray &bytes, int width);

} // namespace quorvale
