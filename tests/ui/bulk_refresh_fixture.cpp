/*
 * Builds a complete collection, with database, repository, services and controller, around a
 * catalogue that answers inside the process. Each fetch by the bulk refresh goes through
 * answerTurn, where a held fixture suspends it until the released signal. The offline and missing
 * flags then decide its answer. The controller is null until reset has been called, and each reset
 * replaces it along with everything below it.
 */
#include "bulk_refresh_fixture.h"

#include "core/hlc.h"
#include "data/db/app_database.h"
#include "data/repositories/collection_repository.h"
#include "data/sync/sync_writer.h"
#include "services/catalog/bulk_refresh_service.h"
#include "services/catalog/catalog_service.h"
#include "services/images/image_store.h"
#include "services/metadata/metadata_exception.h"

#include "support/await.h"

#include <QCoroSignal>
#include <QNetworkAccessManager>

using namespace quorvale;

// A Discogs stand-in that answers every release with one track, as the fixture allows.
class FixtureCatalogue final : public MetadataProvider {
public:
    // Keeps a plain reference, so the fixture must outlive the catalogue.
    explicit FixtureCatalogue(BulkRefreshFixture &fixture) : _fixture(fixture) {}

    MetadataSource source() const override { return MetadataSource::discogs; }
    bool isConfigured() const override { return true; }
    QCoro::Task<QList<MetadataCandidate>> searchByBarcode(QString) const override { co_return {}; }
    QCoro::Task<QList<MetadataCandidate>> searchByCatalogNumber(QString) const override { co_return {}; }
    QCoro::Task<QList<MetadataCandidate>> searchByText(QString, std::optional<QString>) const override { co_return {}; }
    HttpHeaders imageHeaders(const QUrl &) const override { return {}; }

    QCoro::Task<MetadataRelease> fetchRelease(QString id) const override
    {
        // The turn comes before the flags are read, so a test can hold a fetch, set offline or
        // missing, and then release it into that failure. Offline wins when both are set.
        auto turn = _fixture.answerTurn();
        co_await std::move(turn);
        if (_fixture._offline)
            throw MetadataException(QStringLiteral("No internet connection"), {.offline = true});
        if (_fixture._missing)
            throw MetadataException(QStringLiteral("Not found"));
        MetadataRelease release;
        release.source = MetadataSource::discogs;
        release.id = id;
        release.tracks = {{QStringLiteral("A1"), QStringLiteral("Opening"), 200, {}}};
        co_return release;
    }

private:
    BulkRefreshFixture &_fixture;
};

BulkRefreshFixture::BulkRefreshFixture(QString home) : _home(std::move(home)) {}

BulkRefreshFixture::~BulkRefreshFixture() = default;

void BulkRefreshFixture::reset(int editions)
{
    // Users go before what they were built from, and the database is let go before its folder is
    // deleted below.
    _controller.reset();
    _service.reset();
    _repository.reset();
    _writer.reset();
    _db.reset();
    _held = false;
    _offline = false;
    _missing = false;
    _waiting = 0;
    _folder = std::make_unique<QTemporaryDir>(_home + QStringLiteral("/bulk-XXXXXX"));
    _db = AppDatabase::open(_folder->filePath(QStringLiteral("quorvale.sqlite")));
    const QString device = QStringLiteral("fixture");
    _writer = std::make_shared<SyncWriter>(std::make_shared<HlcClock>(device), _db, device);
    // The writer loads what it has seen before the repository makes its first write through it.
    test::await(_writer->loadSeen());
    _repository = std::make_shared<CollectionRepository>(_db, *_writer);
    for (int i = 1; i <= editions; ++i) {
        MetadataRelease release;
        release.source = MetadataSource::discogs;
        release.title = QStringLiteral("Album %1").arg(i);
        release.artists = {{QStringLiteral("The Lanterns"), {}, {}, {}, {}}};
        // Together with the source this links the edition to FixtureCatalogue, which answers for
        // Discogs.
        release.discogsReleaseId = i;
        CopyDraft copy;
        // The dates are one second apart, so Album 2 is newer than Album 1 and sorting by date has
        // no ties.
        copy.dateAdded = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + i * 1000);
        test::await(_repository->addToCollection(release, copy));
    }
    auto catalog = std::make_shared<CatalogService>(
        _repository, std::make_shared<ImageStore>(_folder->filePath(QStringLiteral("images"))),
        MetadataProviders{std::make_shared<FixtureCatalogue>(*this)}, std::make_shared<QNetworkAccessManager>(), false,
        CatalogLimiters{}, [] { return QStringLiteral("EUR"); });
    _service = std::make_shared<BulkRefreshService>(catalog, _repository);
    _controller = std::make_unique<BulkRefreshController>([service = _service] { return service; },
                                                          [] { return std::make_shared<ForegroundRunner>(); }, _db);
    // The old controller is already gone, so QML has to read the property again.
    emit controllerChanged();
    emit changed();
}

void BulkRefreshFixture::hold()
{
    // Read only when a fetch begins its turn, so fetches already past that point go on.
    _held = true;
}

void BulkRefreshFixture::releaseOne()
{
    // The hold stays on, so later fetches wait again. Every fetch waiting at this moment listens
    // to the same signal.
    emit released();
}

void BulkRefreshFixture::releaseAll()
{
    // Cleared before the signal, so that a fetch started by a released one does not wait.
    _held = false;
    emit released();
}

QCoro::Task<void> BulkRefreshFixture::answerTurn()
{
    if (!_held)
        co_return;
    // Counted and announced before suspending, so a test can wait for the number in waiting and
    // then release.
    ++_waiting;
    emit changed();
    co_await qCoro(this, &BulkRefreshFixture::released);
    --_waiting;
    emit changed();
}
