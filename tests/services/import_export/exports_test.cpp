// The JSON document and both CSV lists, byte for byte.
#include "import_export_fixture.h"

#include "services/import_export/exports.h"

#include <nlohmann/json.hpp>

#include <ctime>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Local dates follow the zone of the machine; each test names its own.
struct Zone {
    // The old value is read before it is overwritten. TZ belongs to the whole process, so it must
    // be put back for the tests that follow.
    explicit Zone(const char *zone) : previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // The C library keeps its own copy of the zone and takes the new value over on this call.
        tzset();
    }
    ~Zone()
    {
        // qgetenv gives an empty value for a variable that is not set, so empty is put back as
        // unset; setting TZ to an empty text would be a different state.
        if (previous.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", previous);
        tzset();
    }
    QByteArray previous;
};

// 2024-03-10 23:30 UTC: the 11th in Tokyo.
constexpr qint64 lateEvening = 1'710'113'400'000;
// In Tokyo this is already the morning of the 15th, so both fixed times change their day there.
constexpr qint64 addedAt = 1'700'000'000'000; // 2023-11-14 22:13 UTC

// The home installation starts empty, and each test calls fill() itself, because the test of an
// empty catalogue must do without it.
struct Exported : ImportExportTest {
    Installation home{QStringLiteral("home")};

    // Two owned records, one placed, one with the awkward texts; one copy deleted.
    void fill()
    {
        NewShelf withRoom;
        withRoom.room = QStringLiteral("Flur");
        const QString shelf = await(home.shelves->createShelf(QStringLiteral("Wohnzimmer"), withRoom));
        const QString compartment = await(home.shelves->createCompartment(QStringLiteral("Fach A"), shelf));
        const MetadataRelease earth = fullyDescribedRelease();
        CopyDraft placed;
        placed.mediaCondition = Condition::veryGoodPlus;
        placed.sleeveCondition = Condition::veryGood;
        placed.purchaseDate = QDateTime::fromMSecsSinceEpoch(lateEvening);
        placed.purchasePrice = 20;
        placed.currency = QStringLiteral("EUR");
        placed.seller = QStringLiteral("Shop; Berlin");
        placed.rating = 4;
        placed.notes = QStringLiteral("first line\nsecond");
        placed.compartmentId = compartment;
        placed.dateAdded = QDateTime::fromMSecsSinceEpoch(addedAt);
        await(home.collection->addToCollection(earth, placed));

        MetadataRelease quoted;
        // The leading space must survive, so the cell is quoted for it as well as for the quotes
        // inside.
        quoted.title = QStringLiteral(" Say \"Hi\"");
        quoted.artists = {ArtistCredit{QStringLiteral("Abba")}};
        quoted.mediaType = MediaType::cd;
        quoted.format = ReleaseFormat::cd;
        quoted.year = 1981;
        CopyDraft loose;
        // A price without a currency, which the list shows as an empty currency cell.
        loose.purchasePrice = 9.99;
        loose.dateAdded = QDateTime::fromMSecsSinceEpoch(addedAt);
        await(home.collection->addToCollection(quoted, loose));
        // A second copy of the same release, then deleted. Its release and edition still have a
        // live copy, so the exports must leave it out by the copy's own mark.
        const AddedCopy gone = await(home.collection->addToCollection(quoted, loose));
        await(home.collection->deleteCopy(gone.copyId));
    }
};

} // namespace

TEST_F(Exported, CollectionCsvInEnglishAndGerman)
{
    Zone zone("UTC");
    fill();
    // The list starts with a byte order mark, and its rows are separated by a carriage return and
    // a line feed.
    const QString header = QStringLiteral(
        "\uFEFFArtist;Title;Media;Format;Discs;Year;Original Year;Label;Catalog Number;Barcode;Country;Genres;Styles;"
        "Media Condition;Sleeve Condition;Purchase Date;Purchase Price;Currency;Seller;Rating;Notes;Shelf;Compartment;"
        "Position;Discogs Release ID;MusicBrainz Release ID;Added\r\n");
    // The release has no original year, and the column shows the year 1981 instead. The title cell
    // is quoted and its inner quotes are doubled.
    const QString abba = QStringList{"Abba", "\" Say \"\"Hi\"\"\"", "CD", "CD", "1", "1981", "1981", "", "", "", "", "", "",
                                     "", "", "", "9.99", "", "", "", "", "", "", "", "", "", "2023-11-14"}
                             .join(QLatin1Char(';'))
        + QStringLiteral("\r\n");
    // Only cells with a semicolon, a quote, a line break or an outer space are quoted here;
    // "Earth, Wind & Fire" needs none. The price 20 is written as 20.0. No line end follows,
    // because this is the last row.
    const auto earth = [](const QString &media, const QString &format) {
        return QStringList{"Earth, Wind & Fire", "I Am", media, format, "2", "1979", "1979", "ARC", "FC 35730",
                           "07464357301", "US", "Funk / Soul", "Disco, Soul", "VG+", "VG", "2024-03-10", "20.0", "EUR",
                           "\"Shop; Berlin\"", "4", "\"first line\nsecond\"", "Wohnzimmer", "Fach A", "1", "123", "mb-1",
                           "2023-11-14"}
            .join(QLatin1Char(';'));
    };
    EXPECT_EQ(await(home.service->exportCsv()), header + abba + earth(QStringLiteral("Vinyl"), QStringLiteral("Double LP")));
    language(QStringLiteral("de"));
    // The language changes the format name only. Titles of columns, media and condition grades
    // stay the same.
    EXPECT_EQ(await(home.service->exportCsv()), header + abba + earth(QStringLiteral("Vinyl"), QStringLiteral("Doppel-LP")));
}

TEST_F(Exported, DatesAreTheLocalCalendarDay)
{
    fill();
    // Set after filling: the times are stored as milliseconds, and the zone matters only when the
    // export turns them into days. 23:30 UTC on the 10th is 08:30 on the 11th in Tokyo.
    Zone zone("Asia/Tokyo");
    const QString csv = await(home.service->exportCsv());
    EXPECT_TRUE(csv.contains(QStringLiteral(";2024-03-11;20.0;"))) << csv.toStdString();
    EXPECT_TRUE(csv.endsWith(QStringLiteral(";2023-11-15"))) << csv.toStdString();
}

TEST_F(Exported, ShelvesCsvListsEveryCompartmentAndItsCopies)
{
    Zone zone("UTC");
    fill();
    const QString shelf = await(home.shelves->createShelf(QStringLiteral("Keller")));
    // The last argument is the capacity, 40 in the list below. "Fach A" was made without one and
    // shows an empty cell.
    await(home.shelves->createCompartment(QStringLiteral("Leer"), shelf, 40));
    const QString gone = await(home.shelves->createCompartment(QStringLiteral("Weg"), shelf));
    await(home.shelves->deleteCompartment(gone));
    // A compartment without copies still gets one row, with 0 occupied and empty copy cells, and
    // the deleted "Weg" gets none. "Wohnzimmer" precedes "Keller", so the shelves are not in
    // alphabetical order.
    EXPECT_EQ(await(home.service->exportShelvesCsv()),
              QStringLiteral("\uFEFFShelf;Room;Compartment;Capacity;Occupied;Position;Artist;Title;Media;Format;Catalog Number\r\n"
                             "Wohnzimmer;Flur;Fach A;;1;1;Earth, Wind & Fire;I Am;Vinyl;Double LP;FC 35730\r\n"
                             "Keller;;Leer;40;0;;;;;;"));
}

TEST_F(Exported, JsonDocumentHoldsTheLiveRowsAsStoredIndentedByTwo)
{
    fill();
    // A value of another type than its column's, as another device may have sent it.
    await(home.device.db->execute(QStringLiteral("UPDATE copies SET notes = X'00FF10' WHERE purchase_price = 20.0")));
    // Texts that must be escaped, and some that must not.
    const QString seller = QString::fromUtf8("Say \"hi\" \\ \n\t\x01\x1f\x7f / M\u00fcller \U0001F3B5");
    // Writes the text to all copies; the next update replaces it for those that did not cost 20.0,
    // so each live copy tests one case.
    await(home.device.db->execute(QStringLiteral("UPDATE copies SET seller = ?"), {seller}));
    // Stored bytes that are no UTF-8 come out as replacement characters in a valid document.
    await(home.device.db->execute(QStringLiteral("UPDATE copies SET seller = CAST(X'41C328FF' AS TEXT) WHERE purchase_price IS NOT 20.0")));
    const QByteArray text = await(home.service->exportJson());
    // The ordered type keeps the keys as they stand in the text; the plain one would sort them and
    // make the order checks below meaningless.
    const nlohmann::ordered_json document = nlohmann::ordered_json::parse(text.toStdString());
    // Formatted exactly as the library writes the same document with an indent of two.
    EXPECT_EQ(QByteArray::fromStdString(document.dump(2)), text);

    QStringList keys;
    for (const auto &[key, value] : document.items())
        keys.append(QString::fromStdString(key));
    EXPECT_EQ(keys, QStringList({"app", "format", "exportedAt"}) + Exports::jsonTables());
    EXPECT_EQ(document["app"], "Quorvale");
    EXPECT_EQ(document["format"], 1);
    EXPECT_EQ(document["exportedAt"], "2023-11-14T22:13:20.000456Z");
    EXPECT_EQ(document["copies"].size(), 2u); // the deleted one left out
    // The document's order of copies is not assumed, so the placed copy is found by its price.
    const nlohmann::ordered_json &placed = document["copies"][0]["purchase_price"] == 20.0 ? document["copies"][0]
                                                                                            : document["copies"][1];
    // The blob 00 FF 10 is written as Base64, which gives these four characters.
    EXPECT_EQ(placed["notes"], "AP8Q");
    EXPECT_EQ(QString::fromStdString(placed["seller"].get<std::string>()), seller);
    // Compares addresses to pick the other element, which works because both references point into
    // the same document.
    const nlohmann::ordered_json &other = &placed == &document["copies"][0] ? document["copies"][1] : document["copies"][0];
    // C3 opens a two-byte sequence that 28 does not continue, so it becomes a replacement
    // character and the bracket stays. FF is never valid and becomes the second one.
    EXPECT_EQ(QString::fromStdString(other["seller"].get<std::string>()), QString::fromUtf8("A\uFFFD(\uFFFD"));
    EXPECT_TRUE(placed["position"].is_number_integer());
    // A whole price must remain a floating-point number, or a reader would take 20 for an integer.
    EXPECT_TRUE(placed["purchase_price"].is_number_float());
    EXPECT_TRUE(placed["extra"].is_null());
    EXPECT_TRUE(text.contains("\"purchase_price\": 20.0,"));
    // Columns in the table's order.
    QStringList columns;
    for (const auto &[key, value] : placed.items())
        columns.append(QString::fromStdString(key));
    EXPECT_EQ(columns, CopiesTable::info().columnNames());
}

TEST_F(Exported, ADocumentWithMegabyteTextsComesOutWhole)
{
    fill();
    // Texts of a megabyte and more, in more than one table: the document outgrows its buffer many
    // times over while it is written.
    await(home.device.db->execute(QStringLiteral("UPDATE releases SET title = title || ?"), {QString(1'200'000, QLatin1Char('r'))}));
    // Each line break takes two characters once escaped, so the notes of one copy alone fill five
    // million bytes of the document.
    await(home.device.db->execute(QStringLiteral("UPDATE copies SET notes = ?"), {QString(2'500'000, QLatin1Char('\n'))}));
    const QByteArray text = await(home.service->exportJson());
    const nlohmann::ordered_json document = nlohmann::ordered_json::parse(text.toStdString());
    // A piece lost or doubled where the buffer grows would make this comparison fail, even if the
    // text still parsed.
    EXPECT_EQ(QByteArray::fromStdString(document.dump(2)), text);
    EXPECT_EQ(document["copies"].size(), 2u);
    // After parsing, each escape is one character again and the stored length returns.
    EXPECT_EQ(document["copies"][1]["notes"].get<std::string>().size(), 2'500'000u);
}

TEST_F(Exported, AnEmptyCatalogue)
{
    const nlohmann::ordered_json document = nlohmann::ordered_json::parse(await(home.service->exportJson()).toStdString());
    // A table without rows is present as an empty array; a missing key would read as null and fail
    // here.
    for (const QString &table : Exports::jsonTables())
        EXPECT_EQ(document[table.toStdString()], nlohmann::ordered_json::array()) << table.toStdString();
    // With no rows the list ends right after the header, without a line end.
    EXPECT_EQ(await(home.service->exportCsv()), QChar(0xFEFF) + Exports::collectionHeader().join(QLatin1Char(';')));
    EXPECT_EQ(await(home.service->exportShelvesCsv()), QChar(0xFEFF) + Exports::shelvesHeader().join(QLatin1Char(';')));
}

TEST_F(Exported, AGenreListThatIsNoJsonFailsTheExport)
{
    fill();
    await(home.device.db->execute(QStringLiteral("UPDATE releases SET genres = 'not json' WHERE title = 'I Am'")));
    // Text that cannot be parsed stops the whole export; the row is not left out and its cell is
    // not blanked.
    EXPECT_THROW(await(home.service->exportCsv()), nlohmann::json::parse_error);
    await(home.device.db->execute(QStringLiteral("UPDATE releases SET genres = '{\"a\": 1}' WHERE title = 'I Am'")));
    // Valid JSON that is no list is milder: the genres cell stays empty and the styles beside it
    // are still written.
    EXPECT_TRUE(await(home.service->exportCsv()).contains(QStringLiteral(";US;;Disco, Soul;")));
}
