/*
 * Gives collection tests a database with writer and repositories, short builders for the values
 * they store, and waits for live streams. Fixture calls block on each coroutine until it finishes,
 * so a test reads as plain sequential steps. The repositories share one writer, and so does the
 * test when it writes rows directly. The stream helpers compare emission counts, so a count must
 * be read before the action whose effect is awaited.
 */
#pragma once

#include "data/repositories/collection_repository.h"
#include "data/repositories/wishlist_repository.h"
#include "data/sync/sync_test_support.h"

#include <QTest>
#include <QStringList>

#include <gtest/gtest.h>

namespace quorvale::test {

// A collection database with its writer and repositories; the wall clock is the test's.
struct CollectionFixture : ::testing::Test {
    // Must stay the first member: the references and repositories below are initialised from it,
    // in order of declaration.
    SyncDevice device{QStringLiteral("dev1"), 1'700'000'000'000};
    // A reference into the device, so a test that changes it moves the time the device itself
    // uses.
    qint64 &wall = device.wall;
    std::shared_ptr<AppDatabase> db = device.db;
    SyncWriter &writer = device.writer;
    CollectionRepository repo{db, writer};
    WishlistRepository wishes{db, writer};

    QStringList rows(const QString &sql, const QVariantList &args = {}) { return device.rows(sql, args); }
    qint64 count(const QString &sql, const QVariantList &args = {})
    {
        // Takes the first column of the first row, so the query must return at least one row, as
        // COUNT(*) does.
        return await(db->select(sql, args)).first().at(0).toLongLong();
    }
    qint64 changeCount() { return count(QStringLiteral("SELECT COUNT(*) FROM change_log")); }

    AddedCopy add(const MetadataRelease &release, const CopyDraft &draft = {}, const QList<StoredImage> &images = {},
                  const std::optional<QString> &existing = std::nullopt)
    {
        return await(repo.addToCollection(release, draft, images, existing));
    }

    // A shelf with one compartment per name; returns the compartment ids in order.
    QStringList shelf(const QString &shelfId, const QString &name, const QStringList &compartments, qint64 color = 0xFF112233)
    {
        // The shelf row is committed before its compartments, which refer to it by id.
        await(writer.writeFields(QStringLiteral("shelves"), shelfId,
                                 {{QStringLiteral("name"), name}, {QStringLiteral("color"), color}}));
        QStringList ids;
        for (int i = 0; i < compartments.size(); ++i) {
            // Ids follow from the position in the list: shelf "s1" with two names gives "s1-k0"
            // and "s1-k1".
            const QString id = shelfId + QStringLiteral("-k") + QString::number(i);
            await(writer.writeFields(QStringLiteral("compartments"), id,
                                     {{QStringLiteral("shelf_id"), shelfId},
                                      {QStringLiteral("name"), compartments.at(i)},
                                      {QStringLiteral("sort_order"), qint64(i)}}));
            ids.append(id);
        }
        return ids;
    }
};

inline ArtistCredit credit(const QString &name, std::optional<qint64> discogsId = std::nullopt)
{
    ArtistCredit c;
    c.name = name;
    c.discogsId = discogsId;
    return c;
}

inline MetadataRelease release(const QString &title, const QList<ArtistCredit> &artists)
{
    MetadataRelease r;
    r.source = MetadataSource::discogs;
    r.title = title;
    r.artists = artists;
    return r;
}

inline StoredImage image(const QString &hash, ImageKind kind = ImageKind::front, qint64 dhash = 7)
{
    StoredImage i;
    i.hash = hash;
    i.width = 600;
    i.height = 600;
    i.dhash = dhash;
    i.kind = kind;
    return i;
}

inline CopyDraft inCompartment(const QString &compartmentId)
{
    CopyDraft draft;
    draft.compartmentId = compartmentId;
    return draft;
}

// Waits until the stream has emitted more than `seen` times; false when it does not in time.
inline bool emittedAfter(LiveStreamBase &stream, int seen, int timeoutMs = 5000)
{
    // Runs the event loop while waiting, which lets loads finish; a count that is already higher
    // returns true at once.
    return QTest::qWaitFor([&] { return stream.emissions() > seen; }, timeoutMs);
}

// Runs the action and waits for an emission that follows it.
template<typename Action>
bool emitsAfter(LiveStreamBase &stream, Action action)
{
    // Read before the action, because the emission may come while the action is still being
    // awaited.
    const int seen = stream.emissions();
    action();
    return emittedAfter(stream, seen);
}

// The first emission of a new stream.
inline bool firstEmission(LiveStreamBase &stream)
{
    // Also true for a stream that has emitted before, since it only asks for a count above zero.
    return emittedAfter(stream, 0);
}

} // namespace quorvale::test
