#pragma once

#include "channel/method_channel.h"
#include "quor_music_library/lib/quor_music_library.h"
#include "services/listen/music_library.h"

#include "support/await.h"

#include <QCoroFuture>
#include <QPromise>
#include <QStringList>

#include <memory>

namespace quorvale::test {

// A music library whose answers the test gives, one call at a time if it wants; every call lands
// in a log shared with the fake preview audio, so the order across both is visible.
class FakeMusicLibrary final : public MusicLibrary {
public:
    explicit FakeMusicLibrary(std::shared_ptr<QStringList> log = std::make_shared<QStringList>()) : log(std::move(log)) {}

    std::shared_ptr<QStringList> log;
    QList<LibraryAlbum> albumList;
    QHash<QString, QList<LibraryTrack>> trackLists;
    MusicLibraryAccess access = MusicLibraryAccess::authorized;
    bool failAlbums = false;
    // When set, every play waits until the test answers it.
    bool holdPlays = false;
    QList<std::shared_ptr<QPromise<LibraryPlayback>>> heldPlays;

    void answerPlay(qsizetype index, LibraryPlayback where)
    {
        heldPlays[index]->addResult(where);
        heldPlays[index]->finish();
    }

    void failPlay(qsizetype index, const QString &message)
    {
        heldPlays[index]->setException(std::make_exception_ptr(PlatformException("notFound", message)));
        heldPlays[index]->finish();
    }

    QCoro::Task<MusicLibraryAccess> status() override
    {
        log->append("status");
        co_return access;
    }
    QCoro::Task<MusicLibraryAccess> requestAccess() override { co_return MusicLibraryAccess::authorized; }

    QCoro::Task<QList<LibraryAlbum>> albums() override
    {
        log->append("albums");
        if (failAlbums)
            throw PlatformException("io", "cannot read");
        co_return QList<LibraryAlbum>(albumList); // QCoro moves from a co_returned lvalue
    }

    QCoro::Task<QList<LibraryTrack>> tracks(QString albumId) override
    {
        log->append("tracks " + albumId);
        co_return trackLists.value(albumId);
    }

    QCoro::Task<LibraryPlayback> play(QString albumId, QString trackId) override
    {
        log->append("play " + albumId + "/" + trackId);
        if (!holdPlays)
            co_return LibraryPlayback::inApp;
        auto promise = std::make_shared<QPromise<LibraryPlayback>>();
        promise->start();
        heldPlays.append(promise);
        const QFuture<LibraryPlayback> answer = promise->future();
        co_return co_await answer;
    }

    QCoro::Task<void> open(QString albumId) override
    {
        log->append("open " + albumId);
        co_return;
    }

    QCoro::Task<void> stop() override
    {
        log->append("stop");
        co_return;
    }
};

class FakePreviewAudio final : public PreviewAudio {
public:
    explicit FakePreviewAudio(std::shared_ptr<QStringList> log) : log(std::move(log)) {}

    std::shared_ptr<QStringList> log;
    bool fail = false;

    QCoro::Task<void> play(QString url) override
    {
        log->append("previewPlay " + url);
        if (fail)
            throw PlatformException("args", "url fehlt");
        co_return;
    }

    QCoro::Task<void> stop() override
    {
        log->append("previewStop");
        co_return;
    }
};

// The host's calls back into the library, through the facade's one handler.
inline void sendHostEvent(const QString &method, const QVariantMap &arguments = {})
{
    QuorMusicLibrary::events();
    await(HostChannel(QuorMusicLibrary::kChannel).invokeLibrary(method, arguments));
}

} // namespace quorvale::test
