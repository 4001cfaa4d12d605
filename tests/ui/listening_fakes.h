#pragma once

#include "features/listen/record_tracks_model.h"
#include "services/listen/music_library.h"

#include "support/http/catalog_stub.h"

#include <QObject>
#include <QPromise>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace quorvale {
class AppStartup;
}

// The listening sources of a started application replaced for Qt Quick tests: a music library
// and preview audio whose answers the test sets, and the real preview service asking a local stub
// of the online service. QML (`import QuorvaleTest`):
//     ListeningFakes.install(App)                       after every App.start()
//     ListeningFakes.access = "notDetermined"          what status() answers
//     ListeningFakes.setLibraryAlbum("Artist", "Title", ["Track", ...], playable)
//     ListeningFakes.holdAlbums = true; ... ListeningFakes.releaseAlbums()
//     ListeningFakes.previewAnswer = "{...}"           every lookup and search of the stub
//     ListeningFakes.log                                calls of library and audio, in order
//     ListeningFakes.returnToApp()                      the application comes back to the foreground
//     ListeningFakes.tracks([{position, title, artist, durationSec}])  a record's lines
class ListeningFakes : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString access MEMBER access NOTIFY changed)
    Q_PROPERTY(bool holdAlbums MEMBER holdAlbums NOTIFY changed)
    Q_PROPERTY(QString previewAnswer MEMBER previewAnswer NOTIFY changed)
    Q_PROPERTY(int previewDelay MEMBER previewDelay NOTIFY changed)
    Q_PROPERTY(QStringList log READ log NOTIFY changed)
    Q_PROPERTY(int previewRequests READ previewRequests NOTIFY changed)

public:
    ListeningFakes();
    ~ListeningFakes() override;

    Q_INVOKABLE void install(quorvale::AppStartup *app);
    // Everything back to a library without albums that grants access, and no preview.
    Q_INVOKABLE void reset();
    Q_INVOKABLE void setLibraryAlbum(const QString &artist, const QString &title, const QStringList &tracks,
                                     bool playable = true);
    Q_INVOKABLE void releaseAlbums();
    Q_INVOKABLE void returnToApp();
    // An online album in the service's answer shape: tracks [{title, preview}] ("" = no preview).
    // A record's lines as the pages hand them to a tracklist; kept until the fakes go.
    Q_INVOKABLE quorvale::RecordTracksModel *tracks(const QVariantList &lines);
    Q_INVOKABLE static QString previewAlbum(const QString &artist, const QString &title, const QVariantList &tracks);

    QStringList log() const { return *_log; }
    int previewRequests() const { return int(_stub.requests().size()); }

    QString access = QStringLiteral("authorized");
    bool holdAlbums = false;
    QString previewAnswer;
    int previewDelay = 0;

signals:
    void changed();

private:
    friend class FakeLibrary;
    friend class FakeAudio;
    void record(const QString &call);

    std::shared_ptr<QStringList> _log = std::make_shared<QStringList>();
    QList<quorvale::LibraryAlbum> _albums;
    QHash<QString, QList<quorvale::LibraryTrack>> _tracks;
    QList<std::shared_ptr<QPromise<void>>> _held;
    quorvale::test::CatalogStub _stub;
    QPointer<quorvale::AppStartup> _app;
};
