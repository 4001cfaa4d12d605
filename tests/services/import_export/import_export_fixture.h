#pragma once

#include "data/repositories/collection_repository.h"
#include "data/repositories/shelf_repository.h"
#include "data/sync/sync_test_support.h"
#include "l10n/l10n_lookup.h"
#include "services/images/image_store.h"
#include "services/import_export/import_export_service.h"

#include <QDir>

#include <gtest/gtest.h>

namespace quorvale::test {

// One installation: its database, writer, repositories, image store and the service over them.
struct Installation {
    explicit Installation(const QString &deviceId, qint64 startMillis = 1'700'000'000'000)
        : device(deviceId, startMillis)
    {
        ImportExportOptions options;
        options.now = [this] { return device.wall * 1000 + 456; };
        options.discogsSite = QUrl(QStringLiteral("https://site.example"));
        service = std::make_unique<ImportExportService>(device.db, writer, collection, shelves, images, options);
    }

    QStringList rows(const QString &sql, const QVariantList &args = {}) { return device.rows(sql, args); }
    QString setting(const QString &key)
    {
        return rows(QStringLiteral("SELECT value FROM app_settings WHERE key = ?"), {key}).value(0);
    }
    // Every table but the full-text index, each row under its table's name.
    QStringList allTables()
    {
        QStringList all;
        for (const TableInfo *table : AppDatabase::allTables()) {
            for (const QString &row : rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(quoteIdentifier(table->name()))))
                all.append(table->name() + QLatin1Char(':') + row);
        }
        return all;
    }

    SyncDevice device;
    // The services take shared pointers; these share the device's lifetime.
    std::shared_ptr<SyncWriter> writer{std::shared_ptr<void>(), &device.writer};
    std::shared_ptr<CollectionRepository> collection = std::make_shared<CollectionRepository>(device.db, device.writer);
    std::shared_ptr<ShelfRepository> shelves = std::make_shared<ShelfRepository>(*device.db, device.writer);
    std::shared_ptr<ImageStore> images = std::make_shared<ImageStore>(device.folder.file(QStringLiteral("images")));
    std::unique_ptr<ImportExportService> service;
};

// A release with every field the collection list carries, its artist's name holding a comma.
inline MetadataRelease fullyDescribedRelease()
{
    MetadataRelease earth;
    earth.title = QStringLiteral("I Am");
    earth.artists = {ArtistCredit{QStringLiteral("Earth, Wind & Fire")}};
    earth.year = 1979;
    earth.label = QStringLiteral("ARC");
    earth.catalogNumber = QStringLiteral("FC 35730");
    earth.barcode = QStringLiteral("07464357301");
    earth.country = QStringLiteral("US");
    earth.genres = {QStringLiteral("Funk / Soul")};
    earth.styles = {QStringLiteral("Disco"), QStringLiteral("Soul")};
    earth.format = ReleaseFormat::doubleLp;
    earth.discCount = 2;
    earth.discogsReleaseId = 123;
    earth.mbReleaseId = QStringLiteral("mb-1");
    return earth;
}

// Tests of the service in one language, English unless they choose another.
struct ImportExportTest : ::testing::Test {
    void SetUp() override { language(QStringLiteral("en")); }
    static void language(const QString &code) { setCurrentL10n(lookupAppLocalizations(code)); }
};

} // namespace quorvale::test
