/*
 * Replaces the music library, the preview audio and the origin of the preview service in a started
 * application. The two fakes hold no data: they read answers from the ListeningFakes that made
 * them and write their calls to its one log, so the order across library and audio can be checked.
 * Previews instead run through the real service, which asks the HTTP stub. A library listing can
 * be held open on a promise until releaseAlbums() finishes it.
 */
#include "listening_fakes.h"

#include "app/providers/listen_providers.h"
#include "app/providers/providers.h"
#include "app/startup/app_startup.h"
#include "services/listen/music_library_refresh.h"
#include "services/listen/online_preview_service.h"

#include <QCoroFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

using namespace quorvale;

// Holds its owner through a QPointer, since the application's providers share this object and do
// not keep the fakes alive.
class FakeLibrary final : public MusicLibrary {
public:
    explicit FakeLibrary(ListeningFakes *fakes) : _fakes(fakes) {}

    QCoro::Task<MusicLibraryAccess> status() override
    {
        _fakes->record(QStringLiteral("status"));
        co_return music_library_records::parseAccess(_fakes->access);
    }
    QCoro::Task<MusicLibraryAccess> requestAccess() override
    {
        _fakes->record(QStringLiteral("requestAccess"));
        // Stored as well as returned, so a status() call after the request reports the granted
        // access too.
        _fakes->access = QStringLiteral("authorized");
        co_return MusicLibraryAccess::authorized;
    }
    QCoro::Task<QList<LibraryAlbum>> albums() override
    {
        _fakes->record(QStringLiteral("albums"));
        // The check after the wait needs this copy: it lives in the coroutine frame and becomes
        // null if the fakes are destroyed while the call is held.
        QPointer<ListeningFakes> fakes = _fakes.data();
        if (fakes->holdAlbums) {
            // Each held call gets its own promise. The list shares ownership because a QPromise
            // destroyed unfinished cancels its future, which would end the wait early.
            auto held = std::make_shared<QPromise<void>>();
            held->start();
            fakes->_held.append(held);
            const QFuture<void> released = held->future();
            co_await released;
        }
        // Read only after the release, so albums added while the call was held are part of its
        // answer.
        co_return fakes ? QList<LibraryAlbum>(fakes->_albums) : QList<LibraryAlbum>();
    }
    QCoro::Task<QList<LibraryTrack>> tracks(QString albumId) override
    {
        // An unknown album id gives an empty list. This call leaves no entry in the log.
        co_return QList<LibraryTrack>(_fakes->_tracks.value(albumId));
    }
    QCoro::Task<LibraryPlayback> play(QString albumId, QString trackId) override
    {
        // The second track of the first album is logged as "play album-1/album-1-2".
        _fakes->record(QStringLiteral("play ") + albumId + u'/' + trackId);
        co_return LibraryPlayback::inApp;
    }
    QCoro::Task<void> open(QString albumId) override
    {
        _fakes->record(QStringLiteral("open ") + albumId);
        co_return;
    }
    QCoro::Task<void> stop() override
    {
        _fakes->record(QStringLiteral("stop"));
        co_return;
    }

private:
    QPointer<ListeningFakes> _fakes;
};

// Shares the log with the library; the "preview" prefix keeps its stop apart from the library's.
class FakeAudio final : public PreviewAudio {
public:
    explicit FakeAudio(ListeningFakes *fakes) : _fakes(fakes) {}

    QCoro::Task<void> play(QString url) override
    {
        _fakes->record(QStringLiteral("previewPlay ") + url);
        co_return;
    }
    QCoro::Task<void> stop() override
    {
        _fakes->record(QStringLiteral("previewStop"));
        co_return;
    }

private:
    QPointer<ListeningFakes> _fakes;
};

ListeningFakes::ListeningFakes()
{
    // Runs for each request and reads the answer and delay at that moment, so a test can change
    // them between lookups. An empty answer stands for a valid reply without results, not for an
    // empty body.
    _stub.setHandler([this](const test::StubRequest &) -> std::optional<test::StubResponse> {
        emit changed();
        const QByteArray body = previewAnswer.isEmpty() ? QByteArrayLiteral("{\"results\": []}") : previewAnswer.toUtf8();
        return test::StubResponse::json(body).after(Milliseconds(previewDelay));
    });
}

ListeningFakes::~ListeningFakes() = default;

void ListeningFakes::install(AppStartup *app)
{
    // Kept for returnToApp(), which needs the same application's providers later.
    _app = app;
    Providers *providers = app ? app->providers() : nullptr;
    if (!providers)
        return;
    providers->overrideWith(musicLibraryProvider, std::shared_ptr<MusicLibrary>(std::make_shared<FakeLibrary>(this)));
    providers->overrideWith(previewAudioProvider, std::shared_ptr<PreviewAudio>(std::make_shared<FakeAudio>(this)));
    // Screens read the access state anew from the fake.
    providers->invalidate(musicLibraryAccessProvider.name);
    providers->overrideWith(onlinePreviewServiceProvider,
                            std::make_shared<OnlinePreviewService>(std::make_shared<QNetworkAccessManager>(),
                                                                   QStringLiteral("QuorvaleTest/1.0"),
                                                                   QStringLiteral("US"),
                                                                   OnlinePreviewOptions{_stub.origin(), {}, {}, Milliseconds(12000)}));
}

void ListeningFakes::reset()
{
    access = QStringLiteral("authorized");
    holdAlbums = false;
    previewAnswer.clear();
    previewDelay = 0;
    // Ends waits left over from an earlier test; with holdAlbums already false, a new albums()
    // call is not held again.
    releaseAlbums();
    _albums.clear();
    _tracks.clear();
    _log->clear();
    _stub.clearRequests();
    emit changed();
}

void ListeningFakes::setLibraryAlbum(const QString &artist, const QString &title, const QStringList &tracks,
                                     bool playable)
{
    // The id comes from the album count, which only grows between resets, so ids stay unique: the
    // first album is "album-1" and its tracks "album-1-1", "album-1-2". After reset() the
    // numbering starts over.
    const QString id = QStringLiteral("album-%1").arg(_albums.size() + 1);
    _albums.append({id, title, artist});
    QList<LibraryTrack> list;
    for (qsizetype i = 0; i < tracks.size(); ++i)
        list.append({QStringLiteral("%1-%2").arg(id).arg(i + 1), tracks[i], int(i + 1), 1, 180000 + 7000 * i, playable});
    _tracks.insert(id, list);
}

void ListeningFakes::releaseAlbums()
{
    // The list is emptied before any promise finishes, so an albums() call made in response adds
    // to a fresh list instead of the one being walked. A second release finds nothing to do.
    const auto held = std::exchange(_held, {});
    for (const auto &promise : held)
        promise->finish();
}

void ListeningFakes::returnToApp()
{
    if (!_app || !_app->providers())
        return;
    const auto refresh = _app->providers()->read(musicLibraryRefreshProvider);
    // The value is compared around the switch to tell whether the activation counted as a return;
    // if not, one more activation is sent.
    const int before = refresh->value();
    refresh->applicationStateChanged(Qt::ApplicationInactive);
    refresh->applicationStateChanged(Qt::ApplicationActive);
    if (refresh->value() == before) // the first activation only marks the start
        refresh->applicationStateChanged(Qt::ApplicationActive);
}

quorvale::RecordTracksModel *ListeningFakes::tracks(const QVariantList &lines)
{
    QList<quorvale::RecordTrack> tracks;
    for (const QVariant &line : lines) {
        const QVariantMap map = line.toMap();
        const QString artist = map.value("artist").toString();
        const QVariant duration = map.value("durationSec");
        // An empty artist becomes no artist, and a missing duration becomes no duration, while a
        // given 0 stays 0.
        tracks.append({map.value("position").toString(), map.value("title").toString(),
                       artist.isEmpty() ? std::nullopt : std::optional<QString>(artist),
                       duration.isValid() ? std::optional<int>(duration.toInt()) : std::nullopt});
    }
    // Each call makes a new model. Its parent keeps the QML engine from collecting it and deletes
    // it with the fakes.
    auto *model = new quorvale::RecordTracksModel(this);
    model->setTracks(tracks);
    return model;
}

QString ListeningFakes::previewAlbum(const QString &artist, const QString &title, const QVariantList &tracks)
{
    // The album entry comes first and the songs follow in the same array; the text returned can be
    // set as previewAnswer.
    QJsonArray results{QJsonObject{{"wrapperType", "collection"},
                                   {"collectionId", 1440857781},
                                   {"artistName", artist},
                                   {"collectionName", title},
                                   {"collectionViewUrl", "https://music.example/album/1440857781"}}};
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        const QVariantMap track = tracks[i].toMap();
        // Values follow from the index: the third song (i = 2) gets id 102, number 3 and 203000
        // ms.
        QJsonObject song{{"wrapperType", "track"},   {"kind", "song"},
                         {"trackId", int(100 + i)},  {"trackName", track.value("title").toString()},
                         {"trackNumber", int(i + 1)}, {"trackTimeMillis", 201000 + 1000 * int(i)}};
        // A song without a preview lacks the key altogether instead of carrying an empty URL.
        if (!track.value("preview").toString().isEmpty())
            song.insert("previewUrl", track.value("preview").toString());
        results.append(song);
    }
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"results", results}}).toJson(QJsonDocument::Compact));
}

void ListeningFakes::record(const QString &call)
{
    _log->append(call);
    emit changed();
}

#include "moc_listening_fakes.cpp"
