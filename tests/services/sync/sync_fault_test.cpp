// A connection cut in the middle of an upload, of a change file or of an image while others are
// under way: the run fails, nothing partial becomes visible, nothing is taken as sent, and the
// next run completes.
#include "cutting_proxy.h"
#include "services/sync/sync_storage.h"
#include "sync_fixture.h"

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

constexpr int kCovers = 10; // more than are sent at once

// A storage file that a reader could take as written: neither temporary nor cut short.
bool looksWhole(const SharedStorage &storage, const QString &file)
{
    const QString name = file.section(QLatin1Char('/'), -1);
    if (name.startsWith(".tmp-"))
        return true;
    if (file.startsWith("changes/"))
        return false; // no change file may be there before the push went through
    if (file.startsWith("blobs/"))
        return imageHashOf(readFile(storage.path(file))) == name.chopped(4);
    return true;
}

} // namespace

TEST(SyncFaultTest, AConnectionCutDuringAnUploadLosesNothing)
{
    for (const QByteArray &marker : {QByteArray("PUT /dav/changes/"), QByteArray("PUT /dav/blobs/")}) {
        SCOPED_TRACE(marker.toStdString());
        SharedStorage storage(SharedStorage::webdavKind);
        if (!storage.unavailable().isEmpty())
            GTEST_SKIP() << storage.unavailable().toStdString();
        CuttingProxy proxy(storage.server()->port());
        auto client = std::make_shared<QNetworkAccessManager>();
        const QString viaProxy = QStringLiteral("http://127.0.0.1:%1/dav").arg(proxy.port());
        SyncPeer a(QStringLiteral("aaaa0000aaaa0000"), [&] {
            return std::make_shared<WebDavTransport>(viaProxy, client, WebDavServer::password, WebDavServer::user);
        });
        SyncPeer b(QStringLiteral("bbbb0000bbbb0000"), storage.transport());
        await(a.device.writer.run([](SyncTransaction &t) {
            for (int i = 0; i < 600; ++i)
                t.writeFields(QStringLiteral("shelves"), QStringLiteral("s%1").arg(i), {{QStringLiteral("name"), QStringLiteral("Shelf %1").arg(i)}});
        }));
        QStringList covers;
        for (int i = 0; i < kCovers; ++i)
            covers.append(a.attachCover(QStringLiteral("i%1").arg(i), QStringLiteral("e1"), i));
        const qint64 logged = a.pending();

        proxy.cutRequestsStartingWith(marker);
        try {
            a.sync();
            ADD_FAILURE() << "the run succeeded";
        } catch (const SyncTransportException &error) {
            EXPECT_TRUE(error.message().startsWith("Connection failed: ")) << error.message().toStdString();
        }
        EXPECT_GE(proxy.cuts(), 1);
        EXPECT_EQ(a.setting(QStringLiteral("sync.lastPushedSeq")), std::nullopt);
        EXPECT_EQ(a.pending(), logged);
        for (const QString &file : storage.files())
            EXPECT_TRUE(looksWhole(storage, file)) << file.toStdString();
        EXPECT_EQ(b.sync().pulled, 0);

        proxy.stopCutting();
        EXPECT_EQ(a.sync().pushed, logged);
        EXPECT_EQ(a.setting(QStringLiteral("sync.lastPushedSeq")), QString::number(logged));
        const SyncReport received = b.sync();
        EXPECT_EQ(received.pulled, logged);
        EXPECT_EQ(received.blobsDownloaded, kCovers);
        EXPECT_EQ(b.device.synchronisedTables(), a.device.synchronisedTables());
        for (const QString &cover : std::as_const(covers))
            EXPECT_TRUE(b.hasBlob(cover));
    }
}
