/*
 * Fetches a picture over HTTP, decodes it at a limited width and shows it in the item. A change of
 * address, catalog source or application leads to `load`, which clears the picture and starts a
 * fetch. Each load takes a new generation number, and a fetch shows its result only if its number
 * is still the current one.
 */
#include "app/components/remote_image.h"

#include "app/providers/app_providers.h"
#include "app/providers/catalog_providers.h"
#include "app/providers/providers.h"
#include "app/startup/app_bound_model.h"
#include "services/metadata/image_fetch.h"

#include <QBuffer>
#include <QImageReader>

namespace quorvale {

QImage decodeWebPicture(const QByteArray &bytes, int width)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The format is detected from the bytes themselves, and anything but these three kinds gives a
    // null image.
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format != "jpeg" && format != "png" && format != "webp")
        return {};
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Only shrinks: 2000 x 1500 at width 400 becomes 400 x 300. The minimum of 1 keeps a very flat
    // picture, such as 3000 x 2, from getting height 0.
    if (width > 0 && size.width() > width)
        reader.setScaledSize(QSize(width, qMax(1, size.height() * width / size.width())));
    return reader.read();
}

// Loads the picture again through each application it is bound to.
class RemoteImage::Binding : public AppBoundModel {
public:
    explicit Binding(RemoteImage *image) : _image(image) {}
    using AppBoundModel::providers;

protected:
    void bind() override
    {
        _image->load();
        emit changed();
    }

private:
    RemoteImage *_image;
};

RemoteImage::RemoteImage(QQuickItem *parent) : RoundedImage(parent), _binding(std::make_unique<Binding>(this))
{
    connect(_binding.get(), &AppBoundModel::appChanged, this, &RemoteImage::appChanged);
}

// Defined here, where `Binding` is a complete type, as its `unique_ptr` requires.
RemoteImage::~RemoteImage() = default;

AppStartup *RemoteImage::app() const
{
    return _binding->app();
}

void RemoteImage::setApp(AppStartup *app)
{
    _binding->setApp(app);
}

void RemoteImage::setUrl(const QString &url)
{
    if (url == _url)
        return;
    _url = url;
    emit urlChanged();
    load();
}

void RemoteImage::setCatalogSource(const QString &source)
{
    if (source == _catalogSource)
        return;
    _catalogSource = source;
    emit catalogSourceChanged();
    load();
}

void RemoteImage::load()
{
    // Properties set while QML is still creating the item start no fetch.
    if (!isComponentComplete())
        return;
    // Advances even when no fetch follows, so clearing the address also discards a fetch under
    // way.
    const int generation = ++_generation;
    showImage({});
    if (!_url.isEmpty() && _binding->providers())
        fetch(_url, decodeWidth(), generation);
}

// The address is taken by value because the coroutine outlives the call, and `_url` may change
// meanwhile.
QCoro::Task<void> RemoteImage::fetch(QString url, int width, int generation)
{
    QPointer<RemoteImage> self(this);
    Providers *providers = _binding->providers();
    auto http = providers->read(httpClientProvider);
    ImageFetch request;
    request.url = QUrl(url);
    // The catalog source only adds request headers; if no client matches it, the picture is
    // fetched without them.
    if (!_catalogSource.isEmpty()) {
        const auto clients = providers->read(metadataProvidersProvider);
        for (const std::shared_ptr<MetadataProvider> &client : *clients) {
            if (enumName(client->source()) == _catalogSource) {
                request.headers = imageHeadersOf(client);
                break;
            }
        }
    }
    auto fetching = fetchImage(http, request);
    const std::optional<QByteArray> bytes = co_await std::move(fetching);
    // The item may be gone after the wait, so `self` must be tested before the member
    // `_generation` is read.
    if (!self || generation != _generation || !bytes)
        co_return;
    showImage(decodeWebPicture(*bytes, width));
}

} // namespace quorvale
