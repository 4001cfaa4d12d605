/*
 * Builds a repeatable demo collection by turning a fixed table of records into releases, drawn
 * covers, copies, prices and wishes, and storing them one awaited step at a time. Shelves come
 * first, because the copies need the ids of their compartments. The row number of a record drives
 * its condition, purchase price, date, compartment and cover geometry, so no random numbers are
 * involved. What was written is gathered in the returned SampleCollection while the steps run.
 */
#include "support/sample_collection.h"

#include "app/providers/app_providers.h"
#include "app/providers/collection_providers.h"
#include "data/repositories/collection_repository.h"
#include "data/repositories/shelf_repository.h"
#include "data/repositories/wishlist_repository.h"
#include "data/sync/sync_writer.h"
#include "services/images/image_store.h"

#include <QBuffer>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTimeZone>

namespace quorvale::test {

namespace {

// One row of the table. The texts are UTF-8 literals and are decoded in releaseOf; an empty artist
// stands for a record without an artist credit.
struct SampleRecord {
    const char *artist;
    const char *title;
    int year;
    QStringList genres;
    QStringList styles;
    ReleaseFormat format;
    const char *label;
    const char *catalogNumber;
    int copies;      // 0: a second pressing of the record before, with one copy
    bool placed;
    bool cover;
    double price;    // 0: no market price
};

// Invented artists and records, spread over genres, media, decades and writing systems.
const QList<SampleRecord> &records()
{
    // The list is built on the first call and shared afterwards, so the returned reference stays
    // valid. The order of rows matters: inserting one in the middle shifts the ids, dates,
    // conditions and compartments of all rows after it. A row with 0 copies belongs directly below
    // the record it is another pressing of.
    static const QList<SampleRecord> list{
        {"The Velvet Harbour", "Lanterns Over Water", 1969, {"Rock"}, {"Psychedelic Rock"}, ReleaseFormat::lp, "Meridian", "MER 1042", 1, true, true, 38},
        {"The Velvet Harbour", "Lanterns Over Water", 1969, {"Rock"}, {"Psychedelic Rock"}, ReleaseFormat::cd, "Meridian", "MERCD 1042", 0, true, true, 9},
        {"Ada Quist Quartet", "Blue Hours", 1959, {"Jazz"}, {"Hard Bop"}, ReleaseFormat::lp, "Northline", "NL 4011", 2, true, true, 72},
        {"Ada Quist Quartet", "Nightingale Suite", 1962, {"Jazz"}, {"Modal"}, ReleaseFormat::lp, "Northline", "NL 4077", 1, true, true, 55},
        {"Sigrún Ísfeld", "Hvít Nótt", 1997, {"Electronic", "Pop"}, {"Art Pop"}, ReleaseFormat::doubleLp, "Fjord", "FJ 099", 1, true, true, 44},
        {"Marlowe & The Tides", "Coastal Static", 1983, {"Rock"}, {"New Wave"}, ReleaseFormat::lp, "Harbor Sound", "HS-221", 1, true, true, 21},
        {"Marlowe & The Tides", "Slow Lighthouse", 1985, {"Rock"}, {"New Wave", "Synth-pop"}, ReleaseFormat::inch7, "Harbor Sound", "HS-7-9", 1, true, true, 6},
        {"Kenji Aomori", "月の庭", 1978, {"Electronic"}, {"Ambient"}, ReleaseFormat::lp, "Shiro Records", "SR-1003", 1, true, true, 120},
        {"Orquesta del Sur", "Noches de Cobre", 1974, {"Latin"}, {"Salsa"}, ReleaseFormat::lp, "Cobre", "CB 33", 1, false, true, 18},
        {"Delphine Moreau", "Les Heures Claires", 1966, {"Pop"}, {"Chanson"}, ReleaseFormat::vinylEp, "Éditions Lune", "EL 4502", 1, true, true, 14},
        {"Brass Cathedral", "Organ & Steel", 2004, {"Classical"}, {"Baroque"}, ReleaseFormat::cd, "Sanctum", "SNC 7701", 1, true, true, 7},
        {"Brass Cathedral", "Requiem for Radio", 2011, {"Classical"}, {"Contemporary"}, ReleaseFormat::doubleCd, "Sanctum", "SNC 7788", 1, true, false, 11},
        {"Hollow Pines", "Weathervane", 2016, {"Folk, World, & Country"}, {"Indie Folk"}, ReleaseFormat::lp, "Greywood", "GW-016", 1, true, true, 25},
        {"Hollow Pines", "Ember Season", 2019, {"Folk, World, & Country"}, {"Indie Folk"}, ReleaseFormat::cd, "Greywood", "GWCD-031", 1, false, true, 0},
        {"DJ Kite", "Signal Fires", 1999, {"Electronic"}, {"Drum n Bass"}, ReleaseFormat::inch12, "Wavelength", "WL12-88", 2, true, true, 16},
        {"Nora Vale", "Paper Satellites", 2008, {"Pop"}, {"Indie Pop"}, ReleaseFormat::cd, "Lowlight", "LL 150", 1, true, true, 5},
        {"Nora Vale", "Glass Orchard", 2012, {"Pop"}, {"Indie Pop"}, ReleaseFormat::lp, "Lowlight", "LL 203", 1, true, true, 30},
        {"The Ironwood Band", "Dust & Diesel", 1976, {"Rock"}, {"Southern Rock"}, ReleaseFormat::lp, "Route 9", "R9-1176", 1, true, true, 19},
        {"Mahala Brass", "Balkan Express", 2002, {"Folk, World, & Country"}, {"Balkan"}, ReleaseFormat::cd, "Tamburica", "TMB 14", 1, true, true, 8},
        {"Luca Ferrante", "Ombre sul Mare", 1971, {"Stage & Screen"}, {"Soundtrack"}, ReleaseFormat::lp, "Cinevox Nova", "CN 7", 1, true, true, 64},
        {"Sable Rivers", "Gospel Road", 1964, {"Funk / Soul"}, {"Gospel", "Soul"}, ReleaseFormat::lp, "Jubilee Street", "JS 2201", 1, false, true, 47},
        {"Sable Rivers", "Late Night Testimony", 1968, {"Funk / Soul"}, {"Soul"}, ReleaseFormat::vinylSingle, "Jubilee Street", "JS 45-19", 1, true, true, 12},
        {"Polar Array", "Cold Start", 1981, {"Electronic"}, {"Synth-pop"}, ReleaseFormat::lp, "Vektor", "VK 81", 1, true, true, 27},
        {"Polar Array", "Cold Start", 1981, {"Electronic"}, {"Synth-pop"}, ReleaseFormat::lp, "Vektor", "VK 81 RE", 0, false, true, 15},
        {"Tamsin Okafor", "Harmattan", 2021, {"Jazz", "Funk / Soul"}, {"Afrobeat"}, ReleaseFormat::doubleLp, "Lagoon", "LGN 004", 1, true, true, 33},
        {"Echo Valley Choir", "Winter Carols", 1990, {"Classical"}, {"Choral"}, ReleaseFormat::cd, "Sanctum", "SNC 1990", 1, true, false, 0},
        {"Grey Atlas", "Tectonic", 2014, {"Rock"}, {"Post Rock"}, ReleaseFormat::multiLp, "Fault Line", "FL 10", 1, true, true, 58},
        {"Rosa Linde", "Kleine Lieder", 1957, {"Pop"}, {"Schlager"}, ReleaseFormat::inch10, "Hanse Ton", "HT 5703", 1, true, true, 22},
        {"Mirage Unit", "Desert Telemetry", 1995, {"Electronic"}, {"Techno"}, ReleaseFormat::maxiCd, "Wavelength", "WLCD-9", 1, false, true, 4},
        {"", "Field Recordings Vol. 1", 1988, {"Non-Music"}, {"Field Recording"}, ReleaseFormat::cd, "Archive Works", "AW 01", 1, false, false, 0},
        {"Juniper Hall", "Porch Light", 1973, {"Folk, World, & Country"}, {"Country"}, ReleaseFormat::lp, "Route 9", "R9-1073", 1, true, true, 17},
        {"Thelonious Grant Trio", "Round Table", 1957, {"Jazz"}, {"Bop"}, ReleaseFormat::lp, "Northline", "NL 1201", 1, true, true, 95},
        {"Ivo Petrov", "Piano Sonatas", 2007, {"Classical"}, {"Romantic"}, ReleaseFormat::cdBox, "Sanctum", "SNC BOX 3", 1, true, true, 26},
        {"Neon Harvest", "Afterglow Radio", 2018, {"Pop", "Electronic"}, {"Synthwave"}, ReleaseFormat::lp, "Lowlight", "LL 301", 2, true, true, 28},
        {"Copper Crane", "Riverbed Blues", 1966, {"Blues"}, {"Delta Blues"}, ReleaseFormat::lp, "Mudline", "ML 66", 1, true, true, 51},
        {"Copper Crane", "Live at the Depot", 1970, {"Blues"}, {"Electric Blues"}, ReleaseFormat::doubleLp, "Mudline", "ML 70", 1, false, true, 36},
    };
    return list;
}

// A front cover of its own for each record: two colours from the title and its words on them.
QByteArray coverImage(const QString &title, const QString &artist, int index)
{
    QImage image(600, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    // The hue comes from the title alone, so two pressings with the same title start from the same
    // hue and differ through their index.
    const int hue = int(qHash(title) % 360);
    QLinearGradient gradient(0, 0, 600, 600);
    // The saturation runs from 150 to 229 and so stays inside the 0 to 255 that fromHsv accepts.
    gradient.setColorAt(0, QColor::fromHsv(hue, 150 + index % 80, 200));
    // The second hue lies 40 degrees further plus 7 for each row, wrapped to 0 to 359. For hue 300
    // and row 5 it is 375 % 360 = 15.
    gradient.setColorAt(1, QColor::fromHsv((hue + 40 + index * 7) % 360, 200, 90));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QColor(255, 255, 255, 60));
    // Six faint rings have radii from 60 to 250. Their centre moves with the row: x is 240, 300 or
    // 360 for a remainder of 0, 1 or 2. The larger rings may run past the edge and are cut off
    // there.
    for (int ring = 0; ring < 6; ++ring)
        painter.drawEllipse(QPoint(300 + (index % 3 - 1) * 60, 320), 60 + ring * 38, 60 + ring * 38);
    QFont font = painter.font();
    font.setPixelSize(54);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The title wraps downwards from the top, while the artist below is aligned to the bottom of
    // its own box, so a second line of the artist grows upwards.
    painter.drawText(QRect(40, 40, 520, 300), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title);
    font.setPixelSize(30);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRect(40, 470, 520, 90), Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap, artist);
    // Painting ends before the pixels are read for encoding.
    painter.end();
    QByteArray bytes;
    // The buffer writes straight into `bytes`, which therefore has to be declared before it and
    // outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// Translates a table row into the release form the repository takes. The index only serves to make
// the edition id distinct.
MetadataRelease releaseOf(const SampleRecord &record, int index)
{
    MetadataRelease release;
    release.source = MetadataSource::manual;
    release.title = QString::fromUtf8(record.title);
    // A blank name would otherwise become a credit with no text; this way the list of artists
    // stays empty.
    if (record.artist[0] != '\0') {
        ArtistCredit credit;
        credit.name = QString::fromUtf8(record.artist);
        release.artists.append(credit);
    }
    release.year = record.year;
    release.originalYear = record.year;
    release.genres = record.genres;
    release.styles = record.styles;
    release.format = record.format;
    // Medium and disc count are derived from the format, so a row cannot contradict itself.
    release.mediaType = mediaTypeOf(record.format);
    release.discCount = defaultDiscCount(record.format);
    release.label = QString::fromUtf8(record.label);
    release.catalogNumber = QString::fromUtf8(record.catalogNumber);
    release.country = QStringLiteral("DE");
    // Each record an edition of its own; pressings of one release share its title and artist.
    release.discogsReleaseId = 900000 + index;
    return release;
}

} // namespace

// The reference to the providers is kept across every suspension, so they must outlive the
// returned task. Calls are awaited one after another, which fixes the order of the writes and of
// the ids in the result.
QCoro::Task<SampleCollection> seedSampleCollection(Providers &providers)
{
    SampleCollection made;
    // The shared pointers held here keep the repositories and the image store alive until the
    // coroutine ends, also while it is suspended.
    std::shared_ptr<CollectionRepository> collection = providers.read(collectionRepositoryProvider);
    std::shared_ptr<ShelfRepository> shelves = providers.read(shelfRepositoryProvider);
    std::shared_ptr<ImageStore> images = providers.read(imageStoreProvider);
    std::shared_ptr<SyncWriter> writer = providers.read(syncWriterProvider);
    // This repository is made here from the database and the writer. It gets the writer by
    // dereferencing, so `writer` is declared first and is destroyed after it.
    WishlistRepository wishes(providers.read(databaseProvider), *writer);

    NewShelf living;
    living.compartmentCount = 6;
    living.columns = 3;
    living.color = 0xFF3A7BD5;
    living.room = QStringLiteral("Living room");
    made.shelfIds.append(co_await shelves->createShelf(QStringLiteral("Record wall"), living));
    NewShelf study;
    study.compartmentCount = 4;
    study.columns = 2;
    study.color = 0xFFE8603C;
    made.shelfIds.append(co_await shelves->createShelf(QStringLiteral("Study"), study));
    // Creating a shelf yields only the id kept above, so the shelves are read back for their
    // compartments. The ids are collected in the order getShelves returns them, and that order
    // decides where the copies go.
    for (const ShelfWithStats &shelf : co_await shelves->getShelves()) {
        for (const CompartmentStats &compartment : shelf.compartments)
            made.compartmentIds.append(compartment.compartment.id);
    }

    const QList<SampleRecord> &all = records();
    for (int i = 0; i < all.size(); ++i) {
        const SampleRecord &record = all.at(i);
        const MetadataRelease release = releaseOf(record, i);
        QList<StoredImage> covers;
        // Without a cover the list stays empty and the copies are added with no image.
        if (record.cover) {
            const QByteArray bytes = coverImage(release.title, release.artistDisplay(), i);
            // The image has to be stored first, because the collection is given the resulting
            // StoredImage and not the bytes.
            covers.append((co_await images->ingestBytes(bytes, ImageKind::front, ImageSource::imported)).image);
        }
        CopyDraft draft;
        // Rows 0, 3, 6 and so on are near mint, the others very good plus.
        draft.mediaCondition = i % 3 ? Condition::veryGoodPlus : Condition::nearMint;
        draft.sleeveCondition = Condition::veryGood;
        // Prices stay between 5 and 44. Row 6, for example, gives 5 + 42 % 40 = 7.
        draft.purchasePrice = 5 + (i * 7) % 40;
        draft.currency = QStringLiteral("EUR");
        // Copies are dealt out to the compartments in turn by row number. With ten compartments
        // row 12 lands in the one at index 2. Rows that are not placed still use up their turn,
        // and their draft keeps no compartment.
        if (record.placed && !made.compartmentIds.isEmpty())
            draft.compartmentId = made.compartmentIds.at(i % made.compartmentIds.size());
        // Records added over the past months, the last ones most recently.
        draft.dateAdded = QDateTime(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC).addDays(i * 9);
        // A second pressing, marked 0 in the table, still gets one copy, so the loop below runs at
        // least once. The 36 rows make 39 copies.
        const int copies = std::max(1, record.copies);
        for (int copy = 0; copy < copies; ++copy) {
            // Copies of one row share the same draft, so they also share date, price, condition
            // and compartment.
            const AddedCopy added = co_await collection->addToCollection(release, draft, covers);
            // One id is kept for each row, however many copies it has, so editionIds lines up with
            // the table.
            if (copy == 0)
                made.editionIds.append(added.editionId);
            ++made.copies;
        }
        // A price of 0 means that nothing is stored, not a market price of zero.
        if (record.price > 0) {
            MarketPrice price;
            price.price = record.price;
            // The lowest offer is 70 percent of the price: 38 gives 26.6.
            price.lowest = record.price * 0.7;
            // The number for sale runs from 3 to 11.
            price.numForSale = 3 + i % 9;
            price.currency = QStringLiteral("EUR");
            price.condition = QStringLiteral("VG+");
            price.checkedAt = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
            // The last id is that of the current row, because the first pass of the copy loop has
            // just appended it.
            co_await collection->setMarketPrice(made.editionIds.last(), price);
        }
    }

    const QList<std::pair<QString, QString>> wished{
        {QStringLiteral("Ada Quist Quartet"), QStringLiteral("Live at the Lantern")},
        {QStringLiteral("Kenji Aomori"), QStringLiteral("海の図書館")},
        {QStringLiteral("Sigrún Ísfeld"), QStringLiteral("Ljós")},
        {QStringLiteral("Copper Crane"), QStringLiteral("Freight Train Sessions")},
    };
    for (int i = 0; i < wished.size(); ++i) {
        WishDetails details;
        // The four wishes get priorities 0, 1, 2 and 0.
        details.priority = i % 3;
        // Even entries are vinyl with a price limit, 30 and 50 euros; odd ones are CDs that leave
        // both limit and currency unset.
        if (i % 2 == 0) {
            details.maxPrice = 30 + i * 10;
            details.currency = QStringLiteral("EUR");
        }
        co_await wishes.add(wished.at(i).first, wished.at(i).second, i % 2 ? QStringLiteral("cd") : QStringLiteral("vinyl"),
                            std::nullopt, details);
        ++made.wishes;
    }
    co_return made;
}

} // namespace quorvale::test
