// The CSV import: its own export back in every language, other tools' lists, and what a line can do.
#include "import_export_fixture.h"

#include "core/format_exception.h"
#include "services/import_export/csv_columns.h"
#include "services/import_export/csv_import.h"

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Feeds CSV text to the import of a whole installation, then checks the returned counts and the
// rows that reached the database. The round trip exports from one installation and imports into
// another; other tests import handwritten lists, and two call the parsing helpers directly without
// writing rows. Results are read back with SQL over copies, editions and releases, so a wrong
// column mapping shows up as a wrong stored value. Tests that loop over whole imports make a new
// installation for each pass, because rows left by an earlier pass would mix into the next result.
struct CsvImports : ImportExportTest {
    Installation home{QStringLiteral("home")};

    // Waits for the import to finish, and an exception from it comes out here, which is what lets
    // EXPECT_THROW wrap this call.
    ImportReport import(const QString &text) { return await(home.service->importCsv(text)); }
    // The column list is pasted into the SELECT as it stands, so callers use the aliases c, e and
    // r. Rows come back by release title, not in the order of the imported lines, and expected
    // lists must follow that. Copies marked deleted are left out.
    QStringList copies(const QString &columns)
    {
        return home.rows(QStringLiteral("SELECT %1 FROM copies c JOIN editions e ON e.id = c.edition_id "
                                        "JOIN releases r ON r.id = e.release_id WHERE c.deleted = 0 ORDER BY r.title")
                             .arg(columns));
    }
};

// A catalogue with what the collection list carries: a shelf, conditions, prices, dates, lists.
void fill(Installation &home)
{
    // The order matters: the compartment needs the shelf's id, and the copy below needs the
    // compartment's id.
    const QString shelf = await(home.shelves->createShelf(QStringLiteral("Wohnzimmer")));
    const QString compartment = await(home.shelves->createCompartment(QStringLiteral("Fach A"), shelf));
    const MetadataRelease earth = fullyDescribedRelease();
    CopyDraft placed;
    placed.mediaCondition = Condition::veryGoodPlus;
    placed.sleeveCondition = Condition::veryGood;
    // The CSV carries calendar days without a time, so the start of the day is as much as a date
    // can bring back.
    placed.purchaseDate = QDate(2024, 3, 10).startOfDay();
    placed.purchasePrice = 20;
    placed.currency = QStringLiteral("EUR");
    // The semicolon is also the separator of the exported list, so this cell survives only if it
    // is quoted on export and unquoted on import.
    placed.seller = QStringLiteral("Shop; Berlin");
    placed.rating = 4;
    // The line break sits inside one cell; a reader that split the text at line ends first would
    // turn this copy into two broken rows.
    placed.notes = QStringLiteral("first line\nsecond");
    placed.compartmentId = compartment;
    placed.dateAdded = QDate(2023, 11, 14).startOfDay();
    await(home.collection->addToCollection(earth, placed));
    MetadataRelease abba;
    // Quotes inside a quoted cell are written doubled and must come back single.
    abba.title = QStringLiteral("Say \"Hi\"");
    abba.artists = {ArtistCredit{QStringLiteral("ABBA")}};
    abba.mediaType = MediaType::cd;
    abba.format = ReleaseFormat::cdSingle;
    abba.year = 1981;
    // Differs from the year above, so that mixing up the two year columns cannot go unnoticed.
    abba.originalYear = 1980;
    CopyDraft loose;
    loose.purchasePrice = 9.99;
    // Not EUR, the currency the import gives a price that names none, so a lost currency cell
    // would show.
    loose.currency = QStringLiteral("SEK");
    loose.dateAdded = QDate(2023, 11, 15).startOfDay();
    await(home.collection->addToCollection(abba, loose));
}

} // namespace

TEST_F(CsvImports, TheCollectionCsvComesBackInEveryLanguage)
{
    fill(home);
    for (const QString code : {"en", "de", "ja", "fr", "es"}) {
        SCOPED_TRACE(code.toStdString());
        // Set before the export, so writing and reading back both run in the same language; words
        // such as the format names change with it.
        language(code);
        const QString exported = await(home.service->exportCsv());
        // A new target for each language; otherwise copies from the pass before would be in the
        // second export too.
        Installation other{QStringLiteral("other")};
        const ImportReport report = await(other.service->importCsv(exported));
        EXPECT_EQ(report, (ImportReport{2, 0, {}}));
        // Comparing the second export with the first covers every column at once, including those
        // that no query here looks at.
        EXPECT_EQ(await(other.service->exportCsv()), exported);
        // The artist line stays whole: it is one artist, not a list.
        EXPECT_EQ(other.rows(QStringLiteral("SELECT name FROM artists ORDER BY name")),
                  QStringList({"ABBA", "Earth, Wind & Fire"}));
    }
}

TEST_F(CsvImports, OtherToolsListsUnderTheirOwnTitles)
{
    // Each line holds its own cases. "Pink Floyd, The" is cut at the comma to "Pink Floyd", and
    // "Queen (2)" loses its number. "Very Good Plus (VG+)" becomes veryGoodPlus. Rating 0 means
    // unrated and is stored as NULL. "3xLP, Comp" gives multiLp with 3 discs, "2xCD, Comp" gives
    // doubleCd with 2.
    const QString discogs = QStringLiteral(
        "Catalog#,Artist,Title,Label,Format,Rating,Released,release_id,CollectionFolder,Date Added,"
        "Collection Media Condition,Collection Sleeve Condition,Collection Notes\n"
        "SHVL 804,\"Pink Floyd, The\",Meddle,Harvest,\"LP, Album, Gat\",5,1971,1234,Uncategorized,2020-01-02 10:11:12,"
        "Very Good Plus (VG+),Near Mint (NM or M-),gatefold\n"
        "CDP 7 46001 2,Queen (2),A Night At The Opera,EMI,\"CD, Album\",0,1975,,Uncategorized,2021-05-06,Mint (M),,\n"
        "X,Various,Box,Label,\"3xLP, Comp\",,1999,,Uncategorized,,,,\n"
        "Y,Various,Hits,Label,\"2xCD, Comp\",,2001,,Uncategorized,,,,\n");
    EXPECT_EQ(import(discogs), (ImportReport{4, 0, {}}));
    // The release URL is built from the release id: 1234 yields both values, while a blank id
    // leaves both NULL. Queen comes first because the rows are sorted by title.
    EXPECT_EQ(copies(QStringLiteral("r.artist_display, r.title, e.media_type, e.format, e.disc_count, e.year, e.label, "
                                    "e.catalog_number, e.discogs_release_id, e.discogs_url, c.rating, c.media_condition, "
                                    "c.sleeve_condition, c.notes")),
              QStringList({"Queen|A Night At The Opera|cd|cd|1|1975|EMI|CDP 7 46001 2|NULL|NULL|NULL|mint|NULL|NULL",
                           "Various|Box|vinyl|multiLp|3|1999|Label|X|NULL|NULL|NULL|NULL|NULL|NULL",
                           "Various|Hits|cd|doubleCd|2|2001|Label|Y|NULL|NULL|NULL|NULL|NULL|NULL",
                           "Pink Floyd|Meddle|vinyl|lp|1|1971|Harvest|SHVL 804|1234|https://site.example/release/1234|5|"
                           "veryGoodPlus|nearMint|gatefold"}));
    // The date has no time here, so it is stored as local midnight in milliseconds since the
    // epoch.
    EXPECT_EQ(home.rows(QStringLiteral("SELECT c.created_at FROM copies c JOIN editions e ON e.id = c.edition_id "
                                       "WHERE e.label = 'EMI'")),
              QStringList{QString::number(QDate(2021, 5, 6).startOfDay().toMSecsSinceEpoch())});
}

TEST_F(CsvImports, TheMediaRuleFindsCdAsWordCountedOrRecordable)
{
    // A null pointer means the column is missing from the header altogether, which is not the same
    // as a column with an empty cell.
    struct Case {
        const char *format;
        const char *media; // a media column beside the format, when not null
        const char *discs; // a discs column, when not null
        MediaType mediaType;
        ReleaseFormat releaseFormat;
        int discCount;
    };
    // "cd" counts as a whole word, after a number and x as in "3xcd", or with an r behind it as in
    // "CDr"; inside "Mixcd" it does not, so that row stays a record. Two discs select doubleCd and
    // more select multiCd, whose count is 3 here even for "10xCD". In the "Box Set, Comp" row the
    // media column settles that it is a CD, and the format stays cdBox with one disc.
    const QList<Case> cases{
        // As the catalogue site writes counted and recordable discs.
        {"2xCD, Comp", nullptr, nullptr, MediaType::cd, ReleaseFormat::doubleCd, 2},
        {"10xCD, Album", nullptr, nullptr, MediaType::cd, ReleaseFormat::multiCd, 3},
        {"3xcd", nullptr, nullptr, MediaType::cd, ReleaseFormat::multiCd, 3},
        {"2 x CD", nullptr, nullptr, MediaType::cd, ReleaseFormat::doubleCd, 2},
        {"CDr", nullptr, nullptr, MediaType::cd, ReleaseFormat::cd, 1},
        {"CDr, Album, Promo", nullptr, nullptr, MediaType::cd, ReleaseFormat::cd, 1},
        {"2xCDr, Comp", nullptr, nullptr, MediaType::cd, ReleaseFormat::doubleCd, 2},
        {"Box Set, Comp", "4xCD", nullptr, MediaType::cd, ReleaseFormat::cdBox, 1},
        {"2xCD, Album", nullptr, "2", MediaType::cd, ReleaseFormat::doubleCd, 2},
        // What the word rule found before stays found.
        {"CD", nullptr, nullptr, MediaType::cd, ReleaseFormat::cd, 1},
        {"CD, Album", nullptr, nullptr, MediaType::cd, ReleaseFormat::cd, 1},
        {"CD, Single", nullptr, nullptr, MediaType::cd, ReleaseFormat::cdSingle, 1},
        {"2\u00D7CD", nullptr, nullptr, MediaType::cd, ReleaseFormat::doubleCd, 2},
        {"CD-R", nullptr, nullptr, MediaType::cd, ReleaseFormat::cd, 1},
        {"Album", "cd", nullptr, MediaType::cd, ReleaseFormat::cd, 1},
        // Records stay records.
        {"Vinyl, LP, Album", nullptr, nullptr, MediaType::vinyl, ReleaseFormat::lp, 1},
        {"2xLP, Album", nullptr, nullptr, MediaType::vinyl, ReleaseFormat::doubleLp, 2},
        {"3xLP, Comp", nullptr, nullptr, MediaType::vinyl, ReleaseFormat::multiLp, 3},
        {"7\", Single", nullptr, nullptr, MediaType::vinyl, ReleaseFormat::inch7, 1},
        {"LP, Mixcd", nullptr, nullptr, MediaType::vinyl, ReleaseFormat::lp, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        // Header and cells grow together below, so each title keeps the same index as its cell.
        QStringList header{QStringLiteral("title"), QStringLiteral("format")};
        QStringList cells{QStringLiteral("T"), QString::fromUtf8(c.format)};
        if (c.media) {
            header.append(QStringLiteral("media"));
            cells.append(QString::fromUtf8(c.media));
        }
        if (c.discs) {
            header.append(QStringLiteral("discs"));
            cells.append(QString::fromUtf8(c.discs));
        }
        // Calls the mapping of one line directly, so no database or separator detection can
        // influence the result.
        const MetadataRelease release = CsvImport::releaseOf(CsvColumns(header, cells), false, QUrl());
        EXPECT_EQ(release.mediaType, c.mediaType);
        // The name is added because a failed enum comparison would otherwise be hard to read.
        EXPECT_EQ(release.format, c.releaseFormat) << enumName(release.format).toStdString();
        EXPECT_EQ(release.discCount, c.discCount);
    }
}

TEST_F(CsvImports, AnArtistListKeepsItsFirstNames)
{
    struct Case {
        const char *cell;
        bool whole;
        // Without a value means that the cell names no artist, which is different from an empty
        // name.
        std::optional<QString> name;
    };
    // A cell that is not whole is cut at its last comma, then loses a trailing number in brackets:
    // "Name (2), Other (3)" becomes "Name (2)" and then "Name". Neither step may use up the text,
    // so "A," and "(2)" stay as they are. With nothing before the comma, as in ", B", there is no
    // name. A whole cell keeps its commas but still loses the number.
    const QList<Case> cases{
        {"A, B", false, QStringLiteral("A")},
        {"A, B, C", false, QStringLiteral("A, B")},
        {"A ,B", false, QStringLiteral("A")},
        {"Name (2)", false, QStringLiteral("Name")},
        {"Name (2), Other (3)", false, QStringLiteral("Name")},
        {"A,", false, QStringLiteral("A,")},
        {"(2)", false, QStringLiteral("(2)")},
        {", B", false, std::nullopt},
        {"", false, std::nullopt},
        {"Earth, Wind & Fire", true, QStringLiteral("Earth, Wind & Fire")},
        {"Name (2)", true, QStringLiteral("Name")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(CsvImport::artistName(QString::fromUtf8(c.cell), c.whole), c.name);
    }
}

TEST_F(CsvImports, SeparatorsAndTheSepLine)
{
    struct Case {
        const char *name;
        QString text;
    };
    // In the first two texts the commas occur only inside the genre cells. In the third they also
    // stand in the header and the artist cells, and the sep line decides for the semicolon. That
    // line is neither header nor data, so two rows are still reported.
    const QList<Case> cases{
        {"semicolons beat the commas in the cells", QStringLiteral("Artist;Title;Genres\nA;T;Rock, Pop\nA;U;Jazz, Soul")},
        {"tabs", QStringLiteral("Artist\tTitle\tGenres\nA\tT\tRock, Pop\nA\tU\tJazz, Soul")},
        {"a sep line forces it", QStringLiteral("sep=;\nArtist,x;Title;Genres\nA,y;T;Rock, Pop\nA,y;U;Jazz, Soul")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case imports the same two titles, so a shared target would hold them several times.
        Installation target{QStringLiteral("target")};
        EXPECT_EQ(await(target.service->importCsv(c.text)), (ImportReport{2, 0, {}}));
        // The genre cell must arrive unsplit and then become a JSON list of two; with the comma as
        // separator "Rock" and "Pop" would land in different columns.
        EXPECT_EQ(target.rows(QStringLiteral("SELECT title, genres FROM releases ORDER BY title")),
                  QStringList({"T|[\"Rock\",\"Pop\"]", "U|[\"Jazz\",\"Soul\"]"}));
    }
}

TEST_F(CsvImports, EachLineOnItsOwn)
{
    // A line the database refuses, as a failing write would.
    await(home.device.db->execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON copies WHEN NEW.notes = 'boom' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    // "12,50" is read with a decimal comma as 12.5, and a price without a currency gets EUR.
    // Ratings are limited to 1 through 5, so 9 becomes 5 and -2 becomes 1, while 0 means no
    // rating. The line holding only notes has no title and is skipped.
    const QString text = QStringLiteral("title;price;currency;rating;notes;shelf;compartment\n"
                                        "Priced;12,50;;9;;;\n"
                                        "\n"
                                        ";;;;only notes;;\n"
                                        "Zero;;;0;;;\n"
                                        "Broken;;;;boom;;\n"
                                        "Swiss;3.5;CHF;-2;;;\n");
    const ImportReport report = import(text);
    // Priced, Zero and Swiss. The refused line stands between Zero and Swiss, so this also shows
    // that the import goes on after an error.
    EXPECT_EQ(report.imported, 3);
    EXPECT_EQ(report.skipped, 1);
    // Stops the test here if there is no error, since first() on an empty list is not allowed.
    ASSERT_EQ(report.errors.size(), 1);
    // Row numbers count the rows read: the empty line is not one.
    EXPECT_TRUE(report.errors.first().startsWith(QStringLiteral("Row 5: "))) << report.errors.first().toStdString();
    EXPECT_TRUE(report.errors.first().contains(QStringLiteral("refused")));
    // Zero has no price and therefore no currency either; the default belongs to a price.
    EXPECT_EQ(copies(QStringLiteral("r.title, c.purchase_price, c.currency, c.rating")),
              QStringList({"Priced|12.5|EUR|5", "Swiss|3.5|CHF|1", "Zero|NULL|NULL|NULL"}));
    EXPECT_EQ(report.text(), QStringLiteral("3 imported, 1 skipped, 1 error"));
}

TEST_F(CsvImports, PlacesAreFoundOrMadeOnce)
{
    // The language decides the name of a compartment that the import has to make up: "Fach A" in
    // German.
    language(QStringLiteral("de"));
    const QString existing = await(home.shelves->createShelf(QStringLiteral("Wohnzimmer")));
    // An existing compartment under another name than the German one, to show that the shelf is
    // used as it is and gets no additional "Fach A".
    const QString fachA = await(home.shelves->createCompartment(QStringLiteral("Compartment A"), existing));
    // "keller;oben" finds the places made for "Keller;Oben", because case is ignored. Three names
    // a shelf only and gets a compartment made in it. Five names a compartment without a shelf, so
    // its copy is stored without a place.
    const QString text = QStringLiteral("Title;Shelf;Compartment\n"
                                        "One;Keller;Oben\n"
                                        "Two;keller;oben\n"
                                        "Three;Keller;\n"
                                        "Four;Wohnzimmer;\n"
                                        "Five;;Nowhere\n");
    EXPECT_EQ(import(text), (ImportReport{5, 0, {}}));
    EXPECT_EQ(home.rows(QStringLiteral("SELECT s.name, k.name FROM compartments k JOIN shelves s ON s.id = k.shelf_id "
                                       "ORDER BY s.name, k.name")),
              QStringList({"Keller|Fach A", "Keller|Oben", "Wohnzimmer|Compartment A"}));
    // Positions count up within a compartment in the order of the lines: One takes 1 in Oben and
    // Two takes 2.
    EXPECT_EQ(copies(QStringLiteral("r.title, COALESCE(c.compartment_id, '-'), COALESCE(c.position, '-')")),
              QStringList({"Five|-|-", "Four|" + fachA + "|1",
                           "One|" + home.rows(QStringLiteral("SELECT id FROM compartments WHERE name = 'Oben'")).value(0) + "|1",
                           "Three|" + home.rows(QStringLiteral("SELECT id FROM compartments WHERE name = 'Fach A'")).value(0) + "|1",
                           "Two|" + home.rows(QStringLiteral("SELECT id FROM compartments WHERE name = 'Oben'")).value(0) + "|2"}));
}

TEST_F(CsvImports, WhatIsNoListAddsNothing)
{
    // Empty text and a lone header are no errors; both give a report with zero counts.
    EXPECT_EQ(import(QString()), ImportReport{});
    EXPECT_EQ(import(QStringLiteral("Title;Artist")), ImportReport{});
    // The quote never closes, so the rest of the text belongs to one cell and no line can be
    // relied on. The whole text is refused instead of reporting a single row.
    EXPECT_THROW(import(QStringLiteral("Title;Artist\n\"Open;A\nNext;B")), FormatException);
    EXPECT_EQ(copies(QStringLiteral("c.id")), QStringList());
}
