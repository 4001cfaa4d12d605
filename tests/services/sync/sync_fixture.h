#pragma once

#include "data/sync/sync_test_support.h"
#include "services/images/image_hash.h"
#include "services/images/image_store.h"
#include "services/sync/folder_transport.h"
#include "services/sync/io_folder_access.h"
#include "services/sync/sync_engine.h"
#include "services/sync/webdav_transport.h"
#include "support/test_files.h"
#include "support/webdav_server.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QTimeZone>

#include <functional>
#include <memory>

namespace quorvale::test {

// A JPEG no other seed gives.
inline QByteArray coverJpeg(int seed, int size = 64)
{
    QImage image(size, size, QImage::Format_RGB888);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixelColor(x, y, QColor((x * 7 + seed * 31) % 256, (y * 5 + seed * 17) % 256, (seed * 13) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// One device with its database, image store and a transport to the shared storage.
struct SyncPeer {
    using TransportFactory = std::function<std::shared_ptr<SyncTransport>()>;

    SyncPeer(QString id, TransportFactory transport, qint64 startMillis = 1000)
        : device(std::move(id), startMillis), images(device.folder.file(QStringLiteral("images"))),
          makeTransport(std::move(transport))
    {
    }

    SyncEngine engine()
    {
        return SyncEngine(device.writer, makeTransport(), images, QStringLiteral("Device ") + device.id,
                          QStringLiteral("linux"), [] { return QDateTime::fromMSecsSinceEpoch(1781000000123, QTimeZone::utc()); });
    }
    SyncReport sync()
    {
        SyncEngine run = engine();
        return await(run.sync(), std::chrono::minutes(5));
    }
    qint64 pending()
    {
        SyncEngine run = engine();
        return await(run.pendingChanges());
    }

    // A stored cover attached to an edition as a new images row; gives its hash.
    QString attachCover(const QString &imageId, const QString &editionId, int seed)
    {
        const IngestResult stored = await(images.ingestBytes(coverJpeg(seed), ImageKind::front, ImageSource::photo));
        device.write(QStringLiteral("images"), imageId,
                     {{QStringLiteral("owner_type"), QStringLiteral("edition")},
                      {QStringLiteral("owner_id"), editionId},
                      {QStringLiteral("hash"), stored.image.hash}});
        return stored.image.hash;
    }
    bool hasBlob(const QString &hash) const { return QFile::exists(images.blobPath(hash)); }
    QStringList blobs() const { return filesBelow(images.root() + QStringLiteral("/blobs")); }
    std::optional<QString> setting(const QString &key) { return await(device.db->getSetting(key)); }

    SyncDevice device;
    ImageStore images;
    TransportFactory makeTransport;
};

// The storage the devices share, in one of its two kinds, with its files on the disk. A WebDAV
// storage is a lighttpd this process starts; without lighttpd there is none.
class SharedStorage {
public:
    static inline const QString folderKind = QStringLiteral("folder");
    static inline const QString webdavKind = QStringLiteral("webdav");

    explicit SharedStorage(const QString &kind)
    {
        if (kind == webdavKind) {
            _server = std::make_unique<WebDavServer>();
            _root = _server->folder();
        } else {
            _root = _folder.file(QStringLiteral("storage"));
            QDir().mkpath(_root);
        }
    }

    // Why this storage cannot be used; empty when it can.
    QString unavailable() const { return _server && !_server->running() ? _server->problem() : QString(); }

    SyncPeer::TransportFactory transport() const
    {
        if (_server) {
            return [url = _server->url(), client = _client] {
                return std::make_shared<WebDavTransport>(url, client, WebDavServer::password, WebDavServer::user);
            };
        }
        return [root = _root] { return std::make_shared<FolderTransport>(std::make_shared<IoFolderAccess>(root)); };
    }
    const QString &root() const { return _root; }
    // The WebDAV server; none for a folder.
    const WebDavServer *server() const { return _server.get(); }
    QString path(const QString &relative) const { return _root + QLatin1Char('/') + relative; }
    QStringList files() const { return filesBelow(_root); }

private:
    TestFolder _folder;
    std::unique_ptr<WebDavServer> _server;
    std::shared_ptr<QNetworkAccessManager> _client = std::make_shared<QNetworkAccessManager>();
    QString _root;
};

} // namespace quorvale::test
