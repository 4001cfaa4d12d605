// A catalogue search that cannot reach its service: the log says why, and nothing in it gives the
// token away.
#include "catalog_test_support.h"
#include "support/log_capture.h"

#include <QTcpServer>

using namespace quorvale;
using namespace quorvale::test;
using namespace std::chrono_literals;

namespace {

// An address on this machine where nobody listens: connecting to it is refused.
QUrl refusingOrigin()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return {};
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

class CatalogueFailureLogTest : public CatalogTest {};

} // namespace

TEST_F(CatalogueFailureLogTest, ASearchThatIsRefusedLogsWhyAndNotTheToken)
{
    const QUrl origin = refusingOrigin();
    ASSERT_TRUE(origin.isValid());
    DiscogsProvider client(http, discogsLimiter, token, userAgent, {origin, {}}, {clock.wait(), 20s});

    LogCapture log;
    const MetadataException error = metadataFailure(client.searchByText("night ferry", {}));
    EXPECT_EQ(flagsOf(error), "offline");

    const QStringList lines = log.linesOf(QStringLiteral("quorvale.catalogue"));
    ASSERT_EQ(lines.size(), 1) << log.text().toStdString();
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("quorvale.catalogue: A Discogs request failed (catalogue): ")))
        << lines.first().toStdString();
    EXPECT_TRUE(lines.first().contains(QStringLiteral("refused"), Qt::CaseInsensitive)) << lines.first().toStdString();
    EXPECT_FALSE(log.text().contains(token)) << log.text().toStdString();
}
