/*
 * Lets a QML test drive the scan screens with scripted catalogues, photo reading, pictures and
 * cameras while the real identification service, pipeline and session do the work. Calling install
 * resets the script and overrides the application's providers; the replacements then read the
 * fixture's fields when they are asked, so a test can change most of them afterwards. The scripted
 * reader, camera and file dialog hold the fixture through a QPointer and give empty results once
 * it is gone. The methods that scan, add a photo or select start detached coroutines and return
 * before the work ends, so a test has to wait for the outcome.
 */
#include "scan_fixture.h"

#include "app/camera/camera_list_watch.h"
#include "app/platform/capture_service.h"
#include "app/providers/app_providers.h"
#include "app/providers/camera_providers.h"
#include "app/providers/catalog_providers.h"
#include "app/providers/catalog_service_providers.h"
#include "app/providers/providers.h"
#include "app/providers/repository_providers.h"
#include "app/providers/scan_providers.h"
#include "app/startup/app_environment.h"
#include "app/startup/app_startup.h"
#include "channel/plugin_registrar.h"
#include "core/detached_task.h"
#include "data/repositories/collection_repository.h"
#include "quor_vision/host/quor_vision_plugin.h"
#include "services/scan/identification_service.h"
#include "services/scan/scan_fakes.h"
#include "services/scan/scan_pipeline.h"
#include "services/scan/scan_session.h"
#include "services/vision/platform_vision_service.h"

#include <QCoroTimer>
#include <QImage>
#include <QUrl>

using namespace quorvale;

namespace {

// Optional fields are copied only when their key is present, so a missing key leaves what
// test::hit set. An enum name that is not known gives no value rather than an error. Without a
// score the hit gets 0.9.
MetadataCandidate candidateOf(MetadataSource source, const QVariantMap &map)
{
    MetadataCandidate c = test::hit(source, map.value("id").toString(), map.value("title").toString(),
                                    map.value("artist").toString());
    if (map.contains("year"))
        c.year = map.value("year").toInt();
    if (map.contains("label"))
        c.label = map.value("label").toString();
    if (map.contains("catno"))
        c.catalogNumber = map.value("catno").toString();
    if (map.contains("country"))
        c.country = map.value("country").toString();
    if (map.contains("media"))
        c.mediaType = enumByName<MediaType>(map.value("media").toString());
    if (map.contains("format"))
        c.format = enumByName<ReleaseFormat>(map.value("format").toString());
    if (map.contains("barcode"))
        c.barcodes = {map.value("barcode").toString()};
    c.score = map.value("score", 0.9).toDouble();
    return c;
}

// The release a catalogue gives for its hit.
MetadataRelease releaseOf(const MetadataCandidate &hit)
{
    MetadataRelease release;
    release.source = hit.source;
    release.id = hit.id;
    release.title = hit.title;
    release.artists = {ArtistCredit{.name = hit.artist}};
    release.year = hit.year;
    release.label = hit.label;
    // The id goes into the field of its own catalogue: Discogs ids are numbers, so "123" is stored
    // as 123, while a MusicBrainz id stays text.
    if (hit.source == MetadataSource::discogs)
        release.discogsReleaseId = hit.id.toLongLong();
    else
        release.mbReleaseId = hit.id;
    return release;
}

// A missing key and an empty string both become no value, so a test can blank a field either way.
std::optional<QString> textOf(const QVariantMap &map, const char *key)
{
    const QString value = map.value(QString::fromLatin1(key)).toString();
    return value.isEmpty() ? std::nullopt : std::optional(value);
}

// Builds a release from a test's map and fills the gaps, so that an empty map still gives an
// artist, a medium and a format.
MetadataRelease releaseOf(MetadataSource source, const QVariantMap &map)
{
    MetadataRelease r;
    r.source = source;
    r.title = map.value("title").toString();
    r.artists = {ArtistCredit{.name = map.value("artist", QStringLiteral("Harbour Lights")).toString()}};
    r.mediaType = enumByName<MediaType>(map.value("media", QStringLiteral("vinyl")).toString()).value_or(MediaType::vinyl);
    // The fallback depends on the medium settled one line above: an unknown or missing format
    // becomes the first one listed for that medium, so the two always fit together.
    r.format = enumByName<ReleaseFormat>(map.value("format").toString()).value_or(releaseFormatsForMedia(r.mediaType).first());
    r.barcode = textOf(map, "barcode");
    r.label = textOf(map, "label");
    r.catalogNumber = textOf(map, "catno");
    r.country = textOf(map, "country");
    if (map.contains("year"))
        r.year = map.value("year").toInt();
    // The release's own id and page come from this key alone: 42 gives the id "42" and a page
    // ending in 42. Without the key the id is not set here.
    if (map.contains("discogsId")) {
        r.discogsReleaseId = map.value("discogsId").toLongLong();
        r.id = QString::number(*r.discogsReleaseId);
        r.pageUrl = QStringLiteral("https://www.discogs.com/release/%1").arg(*r.discogsReleaseId);
    }
    // A missing count reads as 0 and adds no tracks. Lengths differ from track to track: 2 tracks
    // give A1 with 180 + 17 = 197 and A2 with 180 + 34 = 214.
    for (int n = 1; n <= map.value("tracks").toInt(); ++n)
        r.tracks.append(TrackInfo{QStringLiteral("A%1").arg(n), QStringLiteral("Track %1").arg(n), 180 + 17 * n, std::nullopt});
    return r;
}

// A fake catalogue without its market prices.
class PlainCatalogue final : public MetadataProvider {
public:
    // Offers only the MetadataProvider interface and forwards to the shared fake, so scripted
    // answers stay in force while the price held by the fake cannot be reached through this
    // object.
    explicit PlainCatalogue(std::shared_ptr<test::FakeCatalog> inner) : _inner(std::move(inner)) {}

    MetadataSource source() const override { return _inner->source(); }
    bool isConfigured() const override { return _inner->isConfigured(); }
    QCoro::Task<QList<MetadataCandidate>> searchByBarcode(QString code) const override { return _inner->searchByBarcode(code); }
    QCoro::Task<QList<MetadataCandidate>> searchByCatalogNumber(QString number) const override
    {
        return _inner->searchByCatalogNumber(number);
    }
    QCoro::Task<QList<MetadataCandidate>> searchByText(QString text, std::optional<QString> label) const override
    {
        return _inner->searchByText(text, label);
    }
    QCoro::Task<MetadataRelease> fetchRelease(QString id) const override { return _inner->fetchRelease(id); }
    HttpHeaders imageHeaders(const QUrl &url) const override { return _inner->imageHeaders(url); }

private:
    std::shared_ptr<test::FakeCatalog> _inner;
};

// Gives null for a missing application or one without providers; the callers then do nothing.
std::shared_ptr<ScanSession> sessionOf(AppStartup *app)
{
    Providers *providers = app ? app->providers() : nullptr;
    return providers ? providers->read(scanSessionProvider) : nullptr;
}

// The picture reader of the fixture: the scripted text for every photo, after the scripted delay.
class ScriptedVision final : public VisionService {
public:
    explicit ScriptedVision(QPointer<ScanFixture> fixture) : _fixture(std::move(fixture)) {}

    QCoro::Task<VisionCapabilities> capabilities() override { co_return VisionCapabilities{true, true, true, false}; }
    QCoro::Task<QList<OcrLine>> recognizeText(QString) override
    {
        // The wait comes first, so readPhotos counts finished readings, not started ones. The
        // fixture may be destroyed during the wait, which is why it is checked again afterwards.
        co_await pause();
        if (_fixture) {
            ++_fixture->readPhotos;
            emit _fixture->changed();
        }
        co_return _fixture ? test::linesOf(_fixture->photoText) : QList<OcrLine>();
    }
    QCoro::Task<QStringList> detectBarcodes(QString) override
    {
        // Takes the same delay as the text but finds nothing: with this reader a photo is
        // identified by its text, not by a barcode in it.
        co_await pause();
        co_return QStringList();
    }
    QCoro::Task<CropResult> cropCover(QString path, QString outPath, std::optional<QList<double>>) override
    {
        co_await pause();
        // The whole picture stands in for the crop: it is copied to outPath unchanged.
        QFile::copy(path, outPath);
        co_return CropResult{outPath, true};
    }
    QCoro::Task<std::optional<QList<double>>> detectCover(QString, QList<double>) override { co_return std::nullopt; }
    QCoro::Task<std::optional<FeaturePrintPair>> featurePrint(QString) override { co_return std::nullopt; }

private:
    // Reads the delay anew on each call, so a changed photoDelayMs applies from the next step on.
    // It is copied before the wait, and the fixture is not touched afterwards. A delay of 0, or no
    // fixture, starts no timer.
    QCoro::Task<void> pause()
    {
        const int delay = _fixture ? _fixture->photoDelayMs : 0;
        if (delay > 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(delay));
    }

    QPointer<ScanFixture> _fixture;
};

// The cover camera and file dialog of the fixture: as many pictures as scripted.
class ScriptedCapture final : public CaptureService {
public:
    explicit ScriptedCapture(QPointer<ScanFixture> fixture) : _fixture(std::move(fixture)) {}

    QCoro::Task<CoverPhotos> takeCoverPhotos(MediaType, std::optional<QString> title) override
    {
        if (!_fixture)
            co_return CoverPhotos{};
        // A request without a title is recorded as an empty string, so the list has one entry for
        // each request.
        _fixture->shotTitles.append(title.value_or(QString()));
        emit _fixture->changed();
        co_return CoverPhotos{true, paths(_fixture->shots)};
    }
    QCoro::Task<QStringList> pickFromLibrary() override { co_return _fixture ? paths(_fixture->picks) : QStringList(); }

private:
    // Draws new picture files on every call. The fixture is used unchecked here, so callers must
    // test it first.
    QStringList paths(int count) const
    {
        QStringList files;
        for (const QVariant &url : _fixture->pictures(count))
            files.append(url.toUrl().toLocalFile());
        return files;
    }

    QPointer<ScanFixture> _fixture;
};

} // namespace

ScanFixture::ScanFixture() = default;
ScanFixture::~ScanFixture() = default;

// Call this once the application has its providers, before the other methods use the catalogues
// and before the screens read what is overridden here.
void ScanFixture::install(AppStartup *app)
{
    Providers *providers = app ? app->providers() : nullptr;
    if (!providers)
        return;
    // Must come first: it creates the catalogues handed out below. It also wipes earlier
    // scripting, so answers, photo text and camera mode have to be set after install. Only
    // realReader has to be set before, because it is read further down and reset leaves it alone.
    reset();
    QPointer<ScanFixture> self(this);
    providers->overrideWith(identificationServiceProvider,
                            std::make_shared<IdentificationService>(MetadataProviders{_discogs, _musicBrainz}));
    // The catalogue service loads the chosen releases from the same catalogues.
    providers->overrideWith(metadataProvidersProvider,
                            std::make_shared<const MetadataProviders>(MetadataProviders{_discogs, _musicBrainz}));
    std::shared_ptr<VisionService> reader = std::make_shared<ScriptedVision>(self);
    if (realReader) {
        // Registered once for the whole program however often install runs; the owner object is
        // never deleted, so the plugin stays available to later applications.
        static QObject *plugins = [] {
            auto *owner = new QObject;
            host::PluginRegistrar registrar(QStringLiteral("QuorVisionPlugin"), owner);
            host::QuorVisionPlugin::registerWith(registrar);
            return owner;
        }();
        Q_UNUSED(plugins);
        reader = std::make_shared<PlatformVisionService>();
    }
    // Only the reader is replaced: the image store and temporary folder are the application's own,
    // so stored covers end up where the application expects them.
    providers->overrideWith(scanPipelineProvider,
                            std::make_shared<ScanPipeline>(reader,
                                                           providers->read(imageStoreProvider),
                                                           providers->read(environmentProvider)->tempDir));
    providers->overrideWith(captureServiceProvider, std::shared_ptr<CaptureService>(std::make_shared<ScriptedCapture>(self)));
    // The watch is made by this function when it is wanted, and the lister looks at the camera
    // mode each time it runs. A test may therefore set cameras after install, but before the list
    // is asked for.
    providers->overrideWith(desktopCamerasProvider, std::make_shared<HeldWhileWatched<CameraListWatch>>([self] {
        const CameraLister lister = [self]() -> QCoro::Task<QList<CameraDevice>> {
            const QString mode = self ? self->cameras : QString();
            // An hour outlasts a test, so the list stays pending and the loading state can be
            // checked. The mode was copied before the wait, so the fixture is not needed after it.
            if (mode == QLatin1String("loading"))
                co_await QCoro::sleepFor(std::chrono::hours(1));
            if (mode == QLatin1String("one"))
                co_return QList<CameraDevice>{{QStringLiteral("cam-1"), QStringLiteral("Desk camera")}};
            co_return QList<CameraDevice>();
        };
        return std::make_shared<CameraListWatch>(lister);
    }));
}

// Puts the script back to its starting values and creates the catalogues on first use. The picture
// counter, realReader and a price set earlier are kept. The changed signal comes last, so bindings
// see the finished state.
void ScanFixture::reset()
{
    // The identification service keeps the catalogues it was installed with: clear them in place.
    if (!_discogs)
        _discogs = std::make_shared<test::FakeCatalog>(MetadataSource::discogs);
    if (!_musicBrainz)
        _musicBrainz = std::make_shared<test::FakeCatalog>(MetadataSource::musicBrainz);
    for (const auto &catalog : {_discogs, _musicBrainz}) {
        catalog->script.clear();
        catalog->releases.clear();
        catalog->calls.clear();
    }
    photoText.clear();
    photoDelayMs = 0;
    readPhotos = 0;
    cameras = QStringLiteral("none");
    shots = 1;
    shotTitles.clear();
    picks = 1;
    emit changed();
}

// Needs the catalogues, so install or reset must have run. Any source other than "musicBrainz"
// means Discogs. The first hit for an id also fixes its release: if a later question scripts id
// "7" with another title, the hit shows the new title but the release keeps the first.
void ScanFixture::hits(const QString &source, const QString &question, const QVariantList &candidates, int delayMs)
{
    const MetadataSource from = source == QLatin1String("musicBrainz") ? MetadataSource::musicBrainz : MetadataSource::discogs;
    QList<MetadataCandidate> list;
    const std::shared_ptr<test::FakeCatalog> &catalog = from == MetadataSource::discogs ? _discogs : _musicBrainz;
    for (const QVariant &entry : candidates) {
        list.append(candidateOf(from, entry.toMap()));
        // A release scripted on its own with `release` keeps its fields.
        if (!catalog->releases.contains(list.last().id))
            catalog->releases.insert(list.last().id, releaseOf(list.last()));
    }
    (from == MetadataSource::discogs ? _discogs : _musicBrainz)->script.insert(
        question, test::Answer::hits(list, std::chrono::milliseconds(delayMs)));
}

QVariantList ScanFixture::pictures(int count)
{
    QVariantList urls;
    for (int i = 0; i < count; ++i) {
        QImage image(320, 320, QImage::Format_RGB32);
        // The counter goes up here and also names the file, so pictures from separate calls
        // neither overwrite each other nor look alike. Picture 8 gets the hue 8 * 47 % 360 = 16;
        // hues repeat only after 360 pictures.
        image.fill(QColor::fromHsv((++_pictureCount * 47) % 360, 160, 200));
        const QString path = _folder.filePath(QStringLiteral("cover-%1.jpg").arg(_pictureCount));
        image.save(path, "JPEG", 90);
        urls.append(QUrl::fromLocalFile(path));
    }
    return urls;
}

// Lists the Discogs calls first and the MusicBrainz calls after them, so the order between the two
// catalogues is not the order in time. Before the first install the list is empty.
QStringList ScanFixture::calls() const
{
    QStringList all;
    for (const auto &catalog : {_discogs, _musicBrainz})
        if (catalog)
            for (const QString &call : catalog->calls)
                all.append(enumName(catalog->source()) + QLatin1Char(' ') + call);
    return all;
}

// Swaps the clients for ones with or without market prices; run install first, since the
// catalogues are made there. The identification service keeps the clients it was given by install.
void ScanFixture::useCatalogues(AppStartup *app, bool market)
{
    Providers *providers = app ? app->providers() : nullptr;
    if (!providers)
        return;
    MetadataProviders clients{_discogs, _musicBrainz};
    if (!market)
        clients = {std::make_shared<PlainCatalogue>(_discogs), std::make_shared<PlainCatalogue>(_musicBrainz)};
    providers->overrideWith(metadataProvidersProvider, std::make_shared<const MetadataProviders>(clients));
    // Drops a catalogue service that was already built, which would otherwise go on using the
    // former clients.
    providers->invalidate(catalogServiceProvider.name);
}

// An empty map removes the release, so a hit can be listed whose release the catalogue does not
// hold. To override the release that hits makes, call this before or after it: hits leaves an
// existing one alone, and this replaces it.
void ScanFixture::release(const QString &source, const QString &id, const QVariantMap &fields)
{
    const MetadataSource from = source == QLatin1String("musicBrainz") ? MetadataSource::musicBrainz : MetadataSource::discogs;
    auto &releases = (from == MetadataSource::discogs ? _discogs : _musicBrainz)->releases;
    if (fields.isEmpty())
        releases.remove(id);
    else
        releases.insert(id, releaseOf(from, fields));
}

// Scripts the Discogs price in the application's default currency, or in EUR when there are no
// providers. An amount of 20 gives a lowest price of 15 with 4 for sale.
void ScanFixture::price(AppStartup *app, double amount)
{
    Providers *providers = app ? app->providers() : nullptr;
    MarketPrice p;
    p.price = amount;
    p.lowest = amount * 0.75;
    p.numForSale = 4;
    p.currency = providers ? *providers->read(defaultCurrencyProvider) : QStringLiteral("EUR");
    p.checkedAt = QDateTime::currentDateTimeUtc();
    _discogs->price = p;
}

void ScanFixture::own(AppStartup *app, const QVariantMap &fields)
{
    Providers *providers = app ? app->providers() : nullptr;
    // Waits until the copy is stored, unlike the scan methods, so the test can rely on the owned
    // release in its next line. The fields are those of release, always with Discogs as the
    // source.
    if (providers)
        QCoro::waitFor(providers->read(collectionRepositoryProvider)->addToCollection(releaseOf(MetadataSource::discogs, fields),
                                                                                    CopyDraft{}, {}));
}

void ScanFixture::scan(AppStartup *app, const QString &barcode)
{
    if (const std::shared_ptr<ScanSession> session = sessionOf(app)) {
        session->setBarcode(barcode);
        // The session is a parameter, not a capture: parameters live in the coroutine's frame,
        // while captures would vanish with this temporary lambda at the first suspension. Holding
        // it also keeps the session alive until identification ends.
        runDetached([](std::shared_ptr<ScanSession> held) -> QCoro::Task<void> {
            auto identifying = held->identify();
            co_await std::move(identifying);
        }(session), "the fixture's scan");
    }
}

void ScanFixture::photo(AppStartup *app)
{
    photoFile(app, pictures(1).first().toUrl().toLocalFile());
}

void ScanFixture::photoFile(AppStartup *app, const QString &path)
{
    if (const std::shared_ptr<ScanSession> session = sessionOf(app)) {
        runDetached([](std::shared_ptr<ScanSession> held, QString file) -> QCoro::Task<void> {
            auto adding = held->addPhotos({file});
            const bool added = co_await std::move(adding);
            // Identification starts only when the session took the photo.
            if (!added)
                co_return;
            auto identifying = held->identify();
            co_await std::move(identifying);
        }(session, path), "the fixture's photo file");
    }
}

void ScanFixture::select(AppStartup *app, int position)
{
    const std::shared_ptr<ScanSession> session = sessionOf(app);
    // Positions count from 0: with 3 candidates, position 3 is past the end and is ignored, as is
    // any call before there is an identification.
    if (!session || !session->state().identification || position >= session->state().identification->candidates.size())
        return;
    // The candidate is copied into the coroutine, so a later change of the session's state cannot
    // pull it away during the selection.
    runDetached([](std::shared_ptr<ScanSession> held, IdentifiedCandidate hit) -> QCoro::Task<void> {
        auto selecting = held->selectCandidate(hit);
        co_await std::move(selecting);
    }(session, session->state().identification->candidates.at(position)), "the fixture's pick");
}

// The mode goes in through the session's reset, so choose it before scan or photo fills the
// session.
void ScanFixture::storeMode(AppStartup *app, bool on)
{
    if (const std::shared_ptr<ScanSession> session = sessionOf(app))
        session->reset(on);
}
