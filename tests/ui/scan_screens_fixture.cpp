/*
 * Stands a scripted catalogue in for the real metadata providers and drives the application's scan
 * session as the capture and result pages would. The fixture and the catalogue objects share one
 * ScanScript: answer(), release() and price() write it, and the catalogue's coroutines read it
 * when the services ask. install() has to run after each start, since it works on the providers of
 * the running application. scan(), photo() and select() start detached tasks and return before
 * these finish, while own() blocks until the copy is stored.
 */
#include "scan_screens_fixture.h"

#include "app/providers/catalog_providers.h"
#include "app/providers/catalog_service_providers.h"
#include "app/providers/repository_providers.h"
#include "app/providers/scan_providers.h"
#include "app/startup/app_startup.h"
#include "core/detached_task.h"
#include "data/repositories/collection_repository.h"
#include "services/scan/scan_session.h"

#include <QCoroTimer>
#include <QPointer>
#include <QTimer>

using namespace quorvale;

namespace {

// A missing key and an empty string both give nullopt, so a test can pass "" for a field the
// catalogue does not know.
std::optional<QString> textAt(const QVariantMap &map, const char *key)
{
    const QString value = map.value(QString::fromLatin1(key)).toString();
    return value.isEmpty() ? std::nullopt : std::optional(value);
}

// The default artist fills in only for a missing key; an explicit "" stays empty. Year and media
// are left unset unless the map gives them.
MetadataCandidate candidateOf(const QVariantMap &map)
{
    MetadataCandidate c;
    c.source = MetadataSource::discogs;
    c.id = map.value(QStringLiteral("id")).toString();
    c.title = map.value(QStringLiteral("title")).toString();
    c.artist = map.value(QStringLiteral("artist"), QStringLiteral("The Lanterns")).toString();
    c.label = textAt(map, "label");
    c.catalogNumber = textAt(map, "catalogNumber");
    c.country = textAt(map, "country");
    if (map.contains(QStringLiteral("year")))
        c.year = map.value(QStringLiteral("year")).toInt();
    if (const auto media = textAt(map, "media"))
        c.mediaType = enumByName<MediaType>(*media);
    return c;
}

// Builds the release for both release() and own(), so a scripted hit and an owned copy made from
// the same map match field by field.
MetadataRelease releaseOf(const QVariantMap &map)
{
    MetadataRelease r;
    r.source = MetadataSource::discogs;
    r.title = map.value(QStringLiteral("title")).toString();
    r.artists = {ArtistCredit{.name = map.value(QStringLiteral("artist"), QStringLiteral("The Lanterns")).toString()}};
    r.mediaType = enumByName<MediaType>(map.value(QStringLiteral("media"), QStringLiteral("vinyl")).toString())
                      .value_or(MediaType::vinyl);
    // The media type has to be set before this: a missing or unknown format name falls back to the
    // first format that media allows.
    r.format = enumByName<ReleaseFormat>(map.value(QStringLiteral("format")).toString())
                   .value_or(releaseFormatsForMedia(r.mediaType).first());
    r.barcode = textAt(map, "barcode");
    r.label = textAt(map, "label");
    r.country = textAt(map, "country");
    r.catalogNumber = textAt(map, "catalogNumber");
    if (map.contains(QStringLiteral("year")))
        r.year = map.value(QStringLiteral("year")).toInt();
    // Only a map with discogsId gives the release an id and page address of its own: 42 sets the
    // number 42 and the id "42". The key passed to release() is separate and is not copied into
    // it.
    if (map.contains(QStringLiteral("discogsId"))) {
        r.discogsReleaseId = map.value(QStringLiteral("discogsId")).toLongLong();
        r.id = QString::number(*r.discogsReleaseId);
        r.pageUrl = QStringLiteral("https://www.discogs.com/release/%1").arg(*r.discogsReleaseId);
    }
    // With tracks 3 this appends A1, A2 and A3 with the lengths 181, 182 and 183, so no two tracks
    // are alike; without the key the list stays empty.
    for (int n = 1; n <= map.value(QStringLiteral("tracks")).toInt(); ++n)
        r.tracks.append(TrackInfo{QStringLiteral("A%1").arg(n), QStringLiteral("Track %1").arg(n), 180 + n, std::nullopt});
    return r;
}

} // namespace

// What the scripted catalogue answers; shared with the catalogue objects, which may outlive a test.
struct ScanScript {
    QList<MetadataCandidate> hits;
    // Replaces hits for catalogue number questions as soon as it holds an entry; laterMs is then
    // the delay.
    QList<MetadataCandidate> later;
    int delayMs = 0;
    int laterMs = 0;
    QHash<QString, MetadataRelease> releases;
    std::optional<MarketPrice> price;
    // Questions in the order they were asked, with their kind in front, such as "barcode:123" or
    // "catno:AB 1".
    QStringList searches;
    // Clears itself when the fixture is destroyed, so a catalogue still held by a service can
    // check it before emitting.
    QPointer<ScanScreensFixture> owner;
};

namespace {

// Every search gets the scripted hits (after the delay); the search by text of the first title
// line also gets the later ones, after their own delay, so a result streams in two parts.
template<typename Base>
class ScriptedCatalogue : public Base {
public:
    explicit ScriptedCatalogue(std::shared_ptr<ScanScript> script) : _script(std::move(script)) {}

    MetadataSource source() const override { return MetadataSource::discogs; }
    bool isConfigured() const override { return true; }
    QCoro::Task<QList<MetadataCandidate>> searchByBarcode(QString barcode) const override { return answer("barcode:" + barcode); }
    QCoro::Task<QList<MetadataCandidate>> searchByCatalogNumber(QString number) const override { return answer("catno:" + number); }
    QCoro::Task<QList<MetadataCandidate>> searchByText(QString text, std::optional<QString>) const override
    {
        return answer("text:" + text);
    }
    QCoro::Task<MetadataRelease> fetchRelease(QString id) const override
    {
        std::shared_ptr<ScanScript> script = _script;
        // An id without a scripted release fails on purpose: the exception reaches whoever awaits
        // the task, which is how a test plays a hit that cannot be loaded.
        if (!script->releases.contains(id))
            throw MetadataException(QStringLiteral("Not found (%1)").arg(id));
        co_return script->releases.value(id);
    }
    HttpHeaders imageHeaders(const QUrl &) const override { return {}; }

protected:
    std::shared_ptr<ScanScript> _script;

private:
    // Common path of the three searches. The question is logged before any wait, so searches()
    // shows it while the answer is still pending.
    QCoro::Task<QList<MetadataCandidate>> answer(QString question) const
    {
        // The local pointer keeps the script alive across the wait, even if this catalogue is
        // replaced meanwhile.
        std::shared_ptr<ScanScript> script = _script;
        script->searches.append(question);
        if (script->owner)
            emit script->owner->changed();
        // Hits and delay are copied now, so an answer() or clear() during the wait does not alter
        // this reply. With a delay of 200 and clear() after 100, the old hits still arrive.
        QList<MetadataCandidate> hits = script->hits;
        int delay = script->delayMs;
        if (question.startsWith(QStringLiteral("catno:")) && !script->later.isEmpty()) {
            hits = script->later;
            delay = script->laterMs;
        }
        // Without a delay the coroutine never suspends and the result is ready at once.
        if (delay > 0) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(delay);
            co_await timer;
        }
        co_return hits;
    }
};

class ScriptedMarketCatalogue final : public ScriptedCatalogue<MarketPriceSource> {
public:
    using ScriptedCatalogue::ScriptedCatalogue;
    QCoro::Task<std::optional<MarketPrice>> fetchMarketPrice(QString, QString currency) const override
    {
        // Works on a copy, so neither the time nor the asked currency sticks to the script: with
        // price(20, "") a lookup in EUR gives 20 EUR and a following one in USD gives 20 USD.
        std::optional<MarketPrice> price = _script->price;
        if (price)
            price->checkedAt = QDateTime::currentDateTimeUtc();
        if (price && price->currency.isEmpty())
            price->currency = currency;
        co_return price;
    }
};

// Null for a null application or one without providers; callers test for that and then do nothing.
std::shared_ptr<ScanSession> sessionOf(AppStartup *app)
{
    Providers *providers = app ? app->providers() : nullptr;
    return providers ? providers->read(scanSessionProvider) : nullptr;
}

} // namespace

ScanScreensFixture::ScanScreensFixture() : _script(std::make_shared<ScanScript>())
{
    _script->owner = this;
}

ScanScreensFixture::~ScanScreensFixture() = default;

void ScanScreensFixture::install(AppStartup *app, bool market)
{
    Providers *providers = app ? app->providers() : nullptr;
    if (!providers)
        return;
    std::shared_ptr<MetadataProvider> catalogue;
    if (market)
        catalogue = std::make_shared<ScriptedMarketCatalogue>(_script);
    else
        catalogue = std::make_shared<ScriptedCatalogue<MetadataProvider>>(_script);
    // The override comes before the invalidations, so that the two services, when next read, are
    // built over the scripted catalogue and not the previous one.
    providers->overrideWith(metadataProvidersProvider, std::make_shared<const MetadataProviders>(MetadataProviders{catalogue}));
    providers->invalidate(catalogServiceProvider.name);
    providers->invalidate(identificationServiceProvider.name);
}

// Replaces both lists and both delays; releases and price stay until clear().
void ScanScreensFixture::answer(const QVariantList &hits, int delayMs, const QVariantList &later, int laterMs)
{
    _script->hits.clear();
    for (const QVariant &hit : hits)
        _script->hits.append(candidateOf(hit.toMap()));
    _script->later.clear();
    for (const QVariant &hit : later)
        _script->later.append(candidateOf(hit.toMap()));
    _script->delayMs = delayMs;
    _script->laterMs = laterMs;
}

void ScanScreensFixture::release(const QString &id, const QVariantMap &fields)
{
    _script->releases.insert(id, releaseOf(fields));
}

void ScanScreensFixture::price(double amount, const QString &currency)
{
    MarketPrice p;
    p.price = amount;
    // An amount of 20 gives a lowest price of 16, with four copies for sale.
    p.lowest = amount * 0.8;
    p.numForSale = 4;
    p.currency = currency;
    _script->price = p;
}

void ScanScreensFixture::scan(AppStartup *app, const QString &barcode)
{
    if (const std::shared_ptr<ScanSession> session = sessionOf(app)) {
        session->setBarcode(barcode);
        // The session is a parameter and not a capture: parameters live in the coroutine frame,
        // while captures would go with the temporary lambda at the end of this statement, before a
        // suspended task resumes.
        runDetached([](std::shared_ptr<ScanSession> held) -> QCoro::Task<void> {
            auto identifying = held->identify();
            co_await std::move(identifying);
        }(session), "the scripted scan");
    }
}

void ScanScreensFixture::photo(AppStartup *app, const QString &path)
{
    if (const std::shared_ptr<ScanSession> session = sessionOf(app)) {
        runDetached([](std::shared_ptr<ScanSession> held, QString file) -> QCoro::Task<void> {
            auto adding = held->addPhotos({file}, false);
            const bool added = co_await std::move(adding);
            // If the photo was not added, the search is skipped.
            if (!added)
                co_return;
            auto identifying = held->identify();
            co_await std::move(identifying);
        }(session, path), "the scripted photo");
    }
}

void ScanScreensFixture::own(AppStartup *app, const QVariantMap &fields)
{
    Providers *providers = app ? app->providers() : nullptr;
    if (!providers)
        return;
    const std::shared_ptr<CollectionRepository> collection = providers->read(collectionRepositoryProvider);
    // waitFor spins an event loop until the write is done, so a test can scan for the copy right
    // after this call.
    QCoro::waitFor(collection->addToCollection(releaseOf(fields), CopyDraft{}, {}));
}

void ScanScreensFixture::select(AppStartup *app, int position)
{
    const std::shared_ptr<ScanSession> session = sessionOf(app);
    // Does nothing before an identification exists or when the position is past the end: with
    // three candidates, 3 is ignored.
    if (!session || !session->state().identification || position >= session->state().identification->candidates.size())
        return;
    // Copied out of the state, which may change while the detached task runs.
    const IdentifiedCandidate chosen = session->state().identification->candidates.at(position);
    runDetached([](std::shared_ptr<ScanSession> held, IdentifiedCandidate hit) -> QCoro::Task<void> {
        auto selecting = held->selectCandidate(hit);
        co_await std::move(selecting);
    }(session, chosen), "the scripted pick");
}

void ScanScreensFixture::storeMode(AppStartup *app, bool on)
{
    if (const std::shared_ptr<ScanSession> session = sessionOf(app))
        session->reset(on);
}

// Empties the shared script in place, so an installed catalogue stays installed and answers with
// no hits from then on.
void ScanScreensFixture::clear()
{
    _script->hits.clear();
    _script->later.clear();
    _script->delayMs = 0;
    _script->laterMs = 0;
    _script->releases.clear();
    _script->price.reset();
    _script->searches.clear();
    emit changed();
}

QStringList ScanScreensFixture::searches() const
{
    return _script->searches;
}
