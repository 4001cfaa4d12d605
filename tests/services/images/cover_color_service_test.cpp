// Cover colours worked out on a real database file and image store.
#include "data/repositories/shelf_fixture.h"
#include "image_fixtures.h"
#include "services/images/cover_color_service.h"
#include "services/images/image_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

struct CoverColorTest : ::testing::Test {
    ShelfWorld w;
    TestFolder storeFolder;
    std::shared_ptr<ImageStore> store = std::make_shared<ImageStore>(storeFolder.path());
    CoverColorService service{w.db, store};
    int covers = 0;

    static QString hashOf(const QString &name)
    {
        return QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex());
    }
    // A copy with a front cover owned by its edition; gives the cover's hash.
    QString cover(const QString &copyId, std::optional<QString> compartment = std::nullopt)
    {
        SeedCopy copy(copyId);
        if (compartment)
            copy.in(*compartment);
        w.copy(copy);
        const QString hash = hashOf(copyId);
        w.write("images", "img-" + copyId,
                {{"owner_type", "edition"}, {"owner_id", "e-" + copyId}, {"kind", "front"}, {"hash", hash}});
        ++covers;
        return hash;
    }
    // Its thumbnail: one colour, so the cover's colour is known.
    void picture(const QString &hash, QColor color)
    {
        writeFile(store->thumbPath(hash), jpeg(uniform(40, 40, color)));
    }
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList colors()
    {
        return w.rows("SELECT hash, color FROM image_features WHERE color IS NOT NULL ORDER BY hash");
    }
    int colored() { return int(colors().size()); }
};

TEST_F(CoverColorTest, CoversOfShelvedCopiesComeFirst)
{
    w.twoCompartments();
    const QString loose = cover("c1");
    const QString shelved = cover("c2", "k1");
    const QString alsoLoose = cover("c3");
    // Back covers and covers that already have a colour are not asked for.
    w.write("images", "back", {{"owner_type", "edition"}, {"owner_id", "e-c1"}, {"kind", "back"}, {"hash", hashOf("back")}});
    await(service.save(alsoLoose, 0xFF102030));

    const QList<QString> missing = await(service.missing(10));
    EXPECT_EQ(missing.size(), 2);
    EXPECT_EQ(missing.first(), shelved);
    EXPECT_EQ(await(service.missing(1)), QList<QString>({shelved}));
    EXPECT_EQ(missing.last(), loose);
}

TEST_F(CoverColorTest, SavingSetsOnlyTheColourOfAnExistingRow)
{
    w.rows("INSERT INTO image_features (hash, dhash, feature_revision) VALUES ('h', 77, 2)");
    await(service.save("h", 0xFF112233));
    await(service.save("h", 0xFF445566));
    EXPECT_EQ(w.rows("SELECT hash, dhash, feature_revision, color FROM image_features"),
              QStringList({QStringLiteral("h|77|2|%1").arg(0xFF445566u)}));
    // Colours are this device's own: nothing reaches the change log.
    EXPECT_EQ(w.rows("SELECT COUNT(*) FROM change_log WHERE entity = 'image_features'"), QStringList({"0"}));
}

TEST_F(CoverColorTest, EveryDecodableCoverGetsItsColourAndTheRestAreSkippedUntilTheRunEnds)
{
    const QString red = cover("red");
    picture(red, QColor(200, 30, 30));
    const QString blue = cover("blue");
    picture(blue, QColor(20, 40, 210));
    cover("no-file");
    const QString garbage = cover("garbage");
    writeFile(store->thumbPath(garbage), "not a picture");
    // A file that is there but cannot be read joins the skip set like an undecodable one.
    const QString unreadable = cover("unreadable");
    QDir().mkpath(store->thumbPath(unreadable));
    // Many covers without pictures, over several slices: the run asks again after its pass and
    // ends once only skipped ones are left.
    for (int i = 0; i < 230; ++i)
        cover(QStringLiteral("missing-%1").arg(i));

    int asked = 0;
    const int saved = await(service.backfill([&] {
        ++asked;
        return false;
    }));
    EXPECT_EQ(saved, 2);
    const QStringList stored = colors();
    ASSERT_EQ(stored.size(), 2);
    for (const QString &line : stored) {
        const QColor color = QColor::fromRgba(QRgb(line.section('|', 1).toLongLong()));
        const bool isRed = line.startsWith(red);
        EXPECT_EQ(color.alpha(), 255);
        EXPECT_NEAR(color.red(), isRed ? 200 : 20, 10) << line.toStdString();
        EXPECT_NEAR(color.blue(), isRed ? 30 : 210, 10) << line.toStdString();
    }
    EXPECT_GT(asked, 2); // several batches, each asked before and between its slices

    // A new run starts with an empty skip set and finds nothing new to save.
    EXPECT_EQ(await(service.backfill([] { return false; })), 0);
}

TEST_F(CoverColorTest, ACancelEndsTheRunAfterTheSliceUnderWay)
{
    for (int i = 0; i < 30; ++i)
        picture(cover(QStringLiteral("c%1").arg(i, 2, 10, QChar('0'))), QColor(20 + i, 100, 100));
    // Asked before the batch, then before each slice: the second slice is cancelled.
    int asked = 0;
    const int saved = await(service.backfill([&] { return ++asked > 2; }));
    EXPECT_EQ(saved, CoverColorService::sliceSize);
    EXPECT_EQ(colored(), CoverColorService::sliceSize);

    EXPECT_EQ(await(service.backfill([] { return true; })), 0);
    EXPECT_EQ(await(service.backfill([] { return false; })), 30 - CoverColorService::sliceSize);
    EXPECT_EQ(colored(), 30);
}

} // namespace
