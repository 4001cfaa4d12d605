// A connection cut in the middle of an upload: the run fails, nothing partial becomes visible,
// nothing is taken as sent, and the next run completes.
#include "cutting_proxy.h"
#include "services/sync/sync_storage.h"
#include "sync_fixture.h"

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

TEST(SyncFaultTest, AConnectionCutDuringAnUploadLosesNothing)
{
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

    proxy.cutRequestsStartingWith("PUT /dav/changes/");
    try {
        a.sync();
        ADD_FAILURE() << "the run succeeded";
    } catch (const SyncTransportException &error) {
        EXPECT_TRUE(error.message().startsWith("Connection failed: ")) << error.message().toStdString();
    }
    EXPECT_GE(proxy.cuts(), 1);
    EXPECT_EQ(a.setting(QStringLiteral("sync.lastPushedSeq")), std::nullopt);
    EXPECT_EQ(a.pending(), 600);
    for (const QString &file : storage.files())
        EXPECT_TRUE(!file.startsWith("changes/") || file.section(QLatin1Char('/'), -1).startsWith(".tmp-")) << file.toStdString();
    EXPECT_EQ(b.sync().pulled, 0);

    proxy.stopCutting();
    EXPECT_EQ(a.sync().pushed, 600);
    EXPECT_EQ(a.setting(QStringLiteral("sync.lastPushedSeq")), "600");
    EXPECT_EQ(b.sync().pulled, 600);
    EXPECT_EQ(b.device.synchronisedTables(), a.device.synchronisedTables());
}
