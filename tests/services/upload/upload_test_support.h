/*
 * Base fixture for upload tests: it joins a real database in a temporary folder with Discogs and
 * MusicBrainz clients that talk to the stub. Rows go in through the sync writer, and services
 * built by service() share that writer and database, so a test can read back what a run stored.
 * Calling musicBrainzAccount() also registers the token answer, so a run that includes MusicBrainz
 * needs it first.
 */
#pragma once

#include "data/db/app_database.h"
#include "core/hlc.h"
#include "data/sync/sync_writer.h"
#include "services/metadata/catalog_test_support.h"
#include "services/metadata/musicbrainz_account.h"
#include "services/upload/upload_service.h"
#include "support/test_folder.h"

#include <QStringList>

namespace quorvale::test {

// A collection database, a writer and both accounts against the stub; rows are written through
// the writer with a wall clock that moves one millisecond a row, so creation order is row order.
class UploadTest : public CatalogTest {
protected:
    // The order of these members matters. The database is opened inside the folder and the writer
    // takes the database, and destruction in reverse order closes them before the folder goes.
    TestFolder folder;
    qint64 wall = 1'700'000'000'000;
    std::shared_ptr<AppDatabase> db = AppDatabase::open(folder.file(QStringLiteral("quorvale.sqlite")));
    // Clock and writer both read wall through this, so raising it in write() moves them together.
    std::shared_ptr<SyncWriter> writer = std::make_shared<SyncWriter>(
        std::make_shared<HlcClock>(QStringLiteral("dev1"), [this] { return wall; }), db, QStringLiteral("dev1"),
        [this] { return wall; });
    std::shared_ptr<const DiscogsProvider> discogsClient = std::make_shared<const DiscogsProvider>(discogs());

    void write(const QString &table, const QString &id, const ColumnValues &values)
    {
        ++wall;
        await(writer->writeFields(table, id, values));
    }
    // An edition with a live copy per entry of `copies` (column values of each copy).
    void edition(const QString &id, std::optional<qint64> discogsId, std::optional<QString> mbid = std::nullopt,
                 const QList<ColumnValues> &copies = {{}})
    {
        // Parents come first: release, edition, then copies, so each row names one that is already
        // stored.
        write(QStringLiteral("releases"), QStringLiteral("rel-") + id, {{QStringLiteral("title"), id}});
        ColumnValues edition{{QStringLiteral("release_id"), QStringLiteral("rel-") + id}};
        if (discogsId)
            edition.append({QStringLiteral("discogs_release_id"), *discogsId});
        if (mbid)
            edition.append({QStringLiteral("mb_release_id"), *mbid});
        write(QStringLiteral("editions"), id, edition);
        // Copies get the ids "<id>-c0", "<id>-c1" and so on, which is how tests address them in
        // extraOf(). Without the argument, an edition gets one copy with no values of its own.
        for (int i = 0; i < copies.size(); ++i) {
            ColumnValues copy = copies.at(i);
            copy.append({QStringLiteral("edition_id"), id});
            write(QStringLiteral("copies"), id + QStringLiteral("-c") + QString::number(i), copy);
        }
    }
    void wish(const QString &id, qint64 discogsId)
    {
        write(QStringLiteral("wishlist_items"), id,
              {{QStringLiteral("title"), id}, {QStringLiteral("discogs_release_id"), discogsId}});
    }
    QString extraOf(const QString &copyId)
    {
        const auto rows = await(db->select(QStringLiteral("SELECT extra FROM copies WHERE id = ?"), {copyId}));
        // A missing row also reads as "NULL", so a mistyped copy id looks like an empty column.
        return rows.isEmpty() || rows.first().at(0).isNull() ? QStringLiteral("NULL") : rows.first().at(0).toString();
    }

    UploadService service(UploadTargets targets, std::shared_ptr<MusicBrainzAccount> account = {}) const
    {
        return UploadService(db, writer, std::move(targets), discogsClient, std::move(account),
                             QStringLiteral("Quorvale-1.1.2"));
    }
    std::shared_ptr<MusicBrainzAccount> musicBrainzAccount()
    {
        MusicBrainzAccount::Options options;
        options.origin = stub.origin();
        // Waiting and time come from the test clock instead of the real one.
        options.wait = clock.wait();
        options.clock = clock.clock();
        stub.setDefault("POST", "/oauth2/token", StubResponse::json(R"({"access_token":"a","expires_in":3600})"));
        return std::make_shared<MusicBrainzAccount>(http, QStringLiteral("id"), QStringLiteral("secret"),
                                                    musicBrainzLimiter, nullptr, QStringLiteral("refresh"),
                                                    userAgent, options);
    }

    // "METHOD path?query" of every request, in order.
    QStringList sent() const
    {
        QStringList lines;
        // The query is the raw one, so expectations must spell it encoded and in the order sent.
        for (const StubRequest &request : stub.requests())
            lines.append(QString::fromUtf8(request.method + ' ' + request.path
                                           + (request.rawQuery.isEmpty() ? QByteArray() : '?' + request.rawQuery)));
        return lines;
    }
};

} // namespace quorvale::test
