// The full-text index: documents, prefix search with bm25 order, tolerant search, hostile input.
#include "database_test_support.h"

#include "core/normalize.h"
#include "data/db/search_indexer.h"
#include "domain/enumeration_labels.h"
#include "l10n/l10n_lookup.h"

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Only id, title and artist are required; the defaults describe a vinyl LP with no genres or
// tracks.
struct EditionSpec {
    EditionSpec(QString id, QString title, QString artist, QString format = QStringLiteral("lp"),
                QString mediaType = QStringLiteral("vinyl"), QStringList genres = {}, QStringList tracks = {})
        : id(std::move(id)), title(std::move(title)), artist(std::move(artist)), format(std::move(format)),
          mediaType(std::move(mediaType)), genres(std::move(genres)), tracks(std::move(tracks))
    {
    }
    QString id;
    QString title;
    QString artist;
    QString format;
    QString mediaType;
    QStringList genres;
    QStringList tracks;
};

// A small catalogue written through the typed layer, then indexed.
class SearchFixture : public ::testing::Test {
protected:
    OpenedDatabase opened;
    // Built from the member above it, so opened must stay declared first.
    SearchIndexer indexer{opened.db};

    // Writes a release, its edition and its tracks, then the document, in one transaction. Ids
    // derive from the edition's: "e1" gives release "r-e1" and tracks "e10", "e11" and so on.
    // Later tests address rows by these ids.
    void add(const EditionSpec &spec)
    {
        await(opened.db->transaction([spec](DatabaseConnection &c) {
            const QString releaseId = QStringLiteral("r-") + spec.id;
            ReleasesCompanion release = ReleasesCompanion::insert(releaseId, 0, 0, spec.title);
            release.artistDisplay = spec.artist;
            release.genres = spec.genres;
            c.insert(release);
            EditionsCompanion edition;
            edition.id = spec.id;
            edition.createdAt = qint64(0);
            edition.updatedAt = qint64(0);
            edition.releaseId = releaseId;
            edition.mediaType = spec.mediaType;
            edition.format = spec.format;
            c.insert(edition);
            for (int i = 0; i < spec.tracks.size(); ++i)
                c.insert(TracksCompanion::insert(spec.id + QString::number(i), 0, 0, spec.id, i, spec.tracks.at(i)));
            // This comes last because the document is built from the rows just written; run before
            // the loop, it would miss the tracks.
            SearchIndexer::reindexIn(c, {spec.id});
        }));
    }
    // Gives an empty string when the edition has no document.
    QString body(const QString &id)
    {
        return opened.value(QStringLiteral("SELECT body FROM search_index WHERE edition_id = ?"), {id}).toString();
    }
    QStringList search(const QString &text) { return await(indexer.search(text)); }
    QStringList fuzzy(const QString &text) { return await(indexer.fuzzySearch(text)); }
};

} // namespace

TEST_F(SearchFixture, DiacriticsAreFoldedBothWays)
{
    add({QStringLiteral("e1"), QStringLiteral("Homogenic"), QStringLiteral("Björk")});
    add({QStringLiteral("e2"), QStringLiteral("Cafe Tacvba"), QStringLiteral("Café")});
    // The query has no diaeresis while the stored artist has one; the next search has it in
    // capitals. Both must reduce to the same word, so folding has to apply to documents and
    // queries alike.
    EXPECT_EQ(search(QStringLiteral("bjork")), QStringList{QStringLiteral("e1")});
    EXPECT_EQ(search(QStringLiteral("BJÖRK homo")), QStringList{QStringLiteral("e1")});
    EXPECT_EQ(search(QStringLiteral("café tacvba")), QStringList{QStringLiteral("e2")});
}

TEST_F(SearchFixture, EveryWordMustBeAPrefixInAnyOrderFromTwoCharacters)
{
    add({QStringLiteral("lake"), QStringLiteral("Blue Lake"), QStringLiteral("Meadows")});
    add({QStringLiteral("sky"), QStringLiteral("Blue Sky"), QStringLiteral("Other")});
    EXPECT_EQ(search(QStringLiteral("Blue La")), QStringList{QStringLiteral("lake")});
    EXPECT_EQ(search(QStringLiteral("la blue")), QStringList{QStringLiteral("lake")});
    // Both editions start a word with "bl". Only the number is checked, since their relative rank
    // does not matter here.
    EXPECT_EQ(search(QStringLiteral("bl")).size(), 2);
    EXPECT_EQ(search(QStringLiteral("lak")), QStringList{QStringLiteral("lake")});
    EXPECT_TRUE(search(QStringLiteral("blue ocean")).isEmpty());
    // Punctuation alone leaves no word to look for. That must mean no results, not every edition
    // and not a syntax error from MATCH.
    EXPECT_TRUE(search(QStringLiteral("...!?")).isEmpty());
    EXPECT_TRUE(search(QStringLiteral("湖")).isEmpty());
}

TEST_F(SearchFixture, ResultsComeInBm25Order)
{
    // Same term, but diluted in a long document: the short one ranks first whatever the insert order.
    add({QStringLiteral("long"), QStringLiteral("Harbour"), QStringLiteral("Various"), QStringLiteral("lp"),
         QStringLiteral("vinyl"), {}, {QStringLiteral("one two three four five six seven eight nine ten"),
                                       QStringLiteral("eleven twelve thirteen fourteen fifteen sixteen")}});
    // bm25 favours more hits and shorter documents. This one has three hits in three words of
    // title and artist, the other a single hit diluted by sixteen track words. It is added second,
    // so plain row order would put it last and fail the check.
    add({QStringLiteral("short"), QStringLiteral("Harbour Harbour"), QStringLiteral("Harbour")});
    EXPECT_EQ(search(QStringLiteral("harb")), (QStringList{QStringLiteral("short"), QStringLiteral("long")}));
}

TEST_F(SearchFixture, HostileInputGivesResultsOrNothingButNeverAnError)
{
    add({QStringLiteral("lake"), QStringLiteral("Blue Lake"), QStringLiteral("Near Field")});
    const char *inputs[] = {
        "\"", "\"lake", "lake\"", "'", "*", "lake*", "**", "NEAR", "NEAR(blue lake)", "NEAR(blue lake, 2)",
        "-lake", "lake -blue", "(lake", "lake)", "()", "^lake", "^", "body:lake", "edition_id:lake", ":",
        "blue OR lake", "AND", "NOT lake", "blue AND NOT", "{body}: lake", "\\", "%", "_", "lake;--", "\0x",
        "\"\" \"\"", "*:*", "+lake", "lake~", "[lake]",
    };
    // Just one edition exists, so an input may find "lake" or nothing. Which of the two is left
    // open here; the checks after the loop settle it for chosen inputs.
    for (const char *input : inputs) {
        // Names the input in a failure message, which the shared checks below could not do alone.
        SCOPED_TRACE(input);
        QStringList found;
        EXPECT_NO_THROW(found = search(QString::fromUtf8(input)));
        EXPECT_NO_THROW(fuzzy(QString::fromUtf8(input)));
        EXPECT_TRUE(found.isEmpty() || found == QStringList{QStringLiteral("lake")});
    }
    // Operators are just words: they never widen the query.
    EXPECT_EQ(search(QStringLiteral("-lake")), QStringList{QStringLiteral("lake")});
    EXPECT_EQ(search(QStringLiteral("(lake")), QStringList{QStringLiteral("lake")});
    // The artist is "Near Field", so the word is found as ordinary text although NEAR is an
    // operator in FTS5 syntax.
    EXPECT_EQ(search(QStringLiteral("near")), QStringList{QStringLiteral("lake")});
    // Read as an operator, OR would let "blue" alone match the edition. Read as words, "ocean" is
    // also required and is not in the document.
    EXPECT_TRUE(search(QStringLiteral("blue OR ocean")).isEmpty());
}

TEST_F(SearchFixture, TheDocumentHoldsGenresTracksAndTheMediumInEveryLanguage)
{
    add({QStringLiteral("e1"), QStringLiteral("Blue Lake"), QStringLiteral("Meadows"), QStringLiteral("lp"),
         QStringLiteral("vinyl"), {QStringLiteral("Rock"), QStringLiteral("Pop")}, {QStringLiteral("Driftwood")}});
    add({QStringLiteral("e2"), QStringLiteral("Plain"), QString(), QStringLiteral("cd"), QStringLiteral("cd")});
    // A document is plain words parted by spaces and already normalised, so the list below is in
    // lower case. Comparing whole words keeps "lp" from passing as part of a longer one.
    const QStringList words = body(QStringLiteral("e1")).split(QLatin1Char(' '));
    for (const char *word : {"meadows", "blue", "lake", "rock", "pop", "vinyl", "vinilo", "lp", "driftwood"})
        EXPECT_TRUE(words.contains(QLatin1String(word))) << word << " in " << body(QStringLiteral("e1")).toStdString();
    // The expected labels come from the same lookup the application uses, so a changed translation
    // does not break the test. This works while each normalised label is a single word.
    for (const QString &language : {QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("fr")})
        EXPECT_TRUE(words.contains(normalizeText(labelIn(MediaType::vinyl, lookupAppLocalizations(language))))) << language.toStdString();
    EXPECT_EQ(search(QStringLiteral("vinilo")), QStringList{QStringLiteral("e1")});
    // An edition without artists, genres or tracks still has its title and medium.
    EXPECT_TRUE(body(QStringLiteral("e2")).startsWith(QStringLiteral("plain cd")));
    EXPECT_FALSE(body(QStringLiteral("e2")).contains(QLatin1Char('[')));
}

TEST_F(SearchFixture, FuzzySearchScoresExactPrefixAndNearWords)
{
    add({QStringLiteral("lakeside"), QStringLiteral("Meadows Lakeside"), QString()});
    add({QStringLiteral("meadow"), QStringLiteral("Meadow Lake"), QString()});
    add({QStringLiteral("sweet"), QStringLiteral("Meadowsweet"), QString()});
    // Lakeside holds "meadows" exactly and so comes before Meadow, which is only close to it.
    // Meadowsweet begins with "meadows" but has nothing near "laek", so it is left out: one
    // matching word of two is not enough.
    EXPECT_EQ(fuzzy(QStringLiteral("meadows laek")), (QStringList{QStringLiteral("lakeside"), QStringLiteral("meadow")}));
    // Each of the two editions has one exact word here: "meadows" in Lakeside, "lake" in Meadow
    // Lake. Lakeside must still win, as "lake" is also a prefix of its other word.
    EXPECT_EQ(fuzzy(QStringLiteral("meadows lake")).first(), QStringLiteral("lakeside"));
    EXPECT_TRUE(fuzzy(QStringLiteral("ab cd")).isEmpty());
    EXPECT_TRUE(fuzzy(QStringLiteral("!!!")).isEmpty());
}

TEST_F(SearchFixture, ReindexingFollowsDeletionsAndRebuildRestoresEverything)
{
    add({QStringLiteral("e1"), QStringLiteral("Blue Lake"), QString()});
    add({QStringLiteral("e2"), QStringLiteral("Red Lake"), QString()});
    // Deletion is a flag, so the row stays. Raw SQL does not touch the index; the reindex below
    // has to notice the flag and drop the document instead of writing it again.
    opened.select(QStringLiteral("UPDATE editions SET deleted = 1 WHERE id = 'e1'"));
    await(indexer.reindex({QStringLiteral("e1")}));
    EXPECT_EQ(search(QStringLiteral("lake")), QStringList{QStringLiteral("e2")});

    opened.select(QStringLiteral("DELETE FROM search_index"));
    EXPECT_TRUE(search(QStringLiteral("lake")).isEmpty());
    // Rebuilding reads the editions afresh, so e1 stays out because its deleted flag is still set.
    await(indexer.rebuildAll());
    EXPECT_EQ(search(QStringLiteral("lake")), QStringList{QStringLiteral("e2")});
}

// The indexer remembers which rows hold each edition's document; undone or outside writes must
// never leave an edition with two documents or none.
TEST_F(SearchFixture, ReindexingKeepsOneDocumentPerEditionAcrossRollbacksAndOutsideWrites)
{
    add({QStringLiteral("e1"), QStringLiteral("Blue Lake"), QString()});
    add({QStringLiteral("e2"), QStringLiteral("Red Lake"), QString()});
    // A count of 0 means a lost document and 2 a duplicate; a search alone would not tell these
    // apart clearly.
    const auto documents = [this](const QString &id) {
        return opened.value(QStringLiteral("SELECT count(*) FROM search_index WHERE edition_id = ?"), {id}).toInt();
    };
    // e1 is not the newest document, so dropping it leaves the highest row id as it was.
    const auto dropFirstThenFail = [](DatabaseConnection &c) {
        c.execute(QStringLiteral("UPDATE editions SET deleted = 1 WHERE id = 'e1'"));
        SearchIndexer::reindexIn(c, {QStringLiteral("e1")});
        throw std::runtime_error("undone");
    };
    // With true, the drop is undone by an inner savepoint and the outer transaction carries on
    // before failing itself. With false, the drop runs directly in the outer transaction, whose
    // exception skips everything after it.
    for (const bool savepoint : {true, false}) {
        EXPECT_ANY_THROW(await(opened.db->transaction([&](DatabaseConnection &c) {
            if (!savepoint)
                dropFirstThenFail(c);
            EXPECT_ANY_THROW(c.transaction(dropFirstThenFail));
            // The savepoint's rollback has brought the document back although the indexer had
            // already dropped it.
            EXPECT_EQ(c.selectValue(QStringLiteral("SELECT count(*) FROM search_index WHERE edition_id = 'e1'")).toInt(), 1);
            // This must replace the restored document. If the indexer still believed e1 had none,
            // it would add a second one and the next count would be 2.
            SearchIndexer::reindexIn(c, {QStringLiteral("e1")});
            EXPECT_EQ(c.selectValue(QStringLiteral("SELECT count(*) FROM search_index WHERE edition_id = 'e1'")).toInt(), 1);
            throw std::runtime_error("outer undone too");
        })));
        // Runs after everything was undone, so it meets the documents as they were before the
        // transaction and must replace each exactly once.
        await(indexer.reindex({QStringLiteral("e1"), QStringLiteral("e2")}));
        EXPECT_EQ(documents(QStringLiteral("e1")), 1) << savepoint;
        EXPECT_EQ(documents(QStringLiteral("e2")), 1) << savepoint;
    }

    // e1 now has two documents, one of them written without the indexer's knowledge. Reindexing
    // must remove both and write one; removing just the remembered row would leave the stray.
    opened.select(QStringLiteral("INSERT INTO search_index (edition_id, body) VALUES ('e1', 'stray')"));
    await(indexer.reindex({QStringLiteral("e1")}));
    EXPECT_EQ(documents(QStringLiteral("e1")), 1);
    EXPECT_NE(body(QStringLiteral("e1")), QStringLiteral("stray"));

    opened.select(QStringLiteral("DELETE FROM search_index"));
    // Once the table is emptied, row ids can be handed out again, so a row remembered for e1 may
    // now hold this document of e2. Deleting by remembered row alone could remove the wrong
    // edition's text.
    opened.select(QStringLiteral("INSERT INTO search_index (edition_id, body) VALUES ('e2', 'first')"));
    await(indexer.reindex({QStringLiteral("e1"), QStringLiteral("e2")}));
    EXPECT_EQ(documents(QStringLiteral("e1")), 1);
    EXPECT_EQ(documents(QStringLiteral("e2")), 1);
    // Finding both by "lake" shows that the text "first" was replaced by a real document for e2.
    EXPECT_EQ(search(QStringLiteral("lake")).size(), 2);
}

TEST_F(SearchFixture, AffectedEditionsFollowTheLinksOfEachTable)
{
    add({QStringLiteral("e1"), QStringLiteral("Blue Lake"), QString(), QStringLiteral("lp"), QStringLiteral("vinyl"), {},
         {QStringLiteral("Intro")}});
    // Places a copy of e1 in compartment k1 of shelf s1. That chain, shelf to compartment to copy
    // to edition, is what the last table cases have to follow.
    await(opened.db->run([](DatabaseConnection &c) {
        c.insert(ShelvesCompanion::insert(QStringLiteral("s1"), 0, 0, QStringLiteral("Wall")));
        c.insert(CompartmentsCompanion::insert(QStringLiteral("k1"), 0, 0, QStringLiteral("s1"), QStringLiteral("A")));
        CopiesCompanion copy = CopiesCompanion::insert(QStringLiteral("c1"), 0, 0, QStringLiteral("e1"));
        copy.compartmentId = QStringLiteral("k1");
        c.insert(copy);
    }));
    const QSet<QString> e1{QStringLiteral("e1")};
    struct Case {
        const char *table;
        const char *row;
        QSet<QString> editions;
    };
    // Track "e10" is edition e1 with track index 0, not a tenth edition. The images and
    // wishlist_items rows do not exist, so an unknown id must give an empty set.
    const Case cases[] = {
        {"editions", "e1", e1}, {"releases", "r-e1", e1}, {"tracks", "e10", e1}, {"copies", "c1", e1},
        {"compartments", "k1", e1}, {"shelves", "s1", e1}, {"images", "x", {}}, {"wishlist_items", "x", {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(await(indexer.affectedEditions(QLatin1String(c.table), QLatin1String(c.row))), c.editions) << c.table;
        // Many rows of a table at once, rows that are not there among them, find the same editions.
        const QSet<QString> rows{QLatin1String(c.row), QStringLiteral("missing")};
        const QString table = QLatin1String(c.table);
        // Capturing by reference works because await holds this scope open until the function has
        // run.
        const QSet<QString> found = await(opened.db->run([&table, &rows](DatabaseConnection &connection) {
            return SearchIndexer::affectedEditionsOfRowsIn(connection, table, rows);
        }));
        // For the editions table the ids are already the answer and are returned without a lookup,
        // so "missing" comes back too. For other tables a missing row links to nothing.
        EXPECT_EQ(found, table == QLatin1String("editions") ? rows : c.editions) << c.table;
    }

    // Renaming the shelf reaches the document of the edition standing in it.
    opened.select(QStringLiteral("UPDATE shelves SET name = 'Attic' WHERE id = 's1'"));
    // The raw update changed the shelf only. The affected editions have to be found and reindexed
    // before the new name can be searched.
    await(indexer.reindex(QStringList{await(indexer.affectedEditions(QStringLiteral("shelves"), QStringLiteral("s1"))).values()}));
    EXPECT_EQ(search(QStringLiteral("attic")), QStringList{QStringLiteral("e1")});
}

TEST(SearchExpression, UserTextReachesMatchOnlyAsQuotedPrefixTerms)
{
    // Each word is lowered, stripped of punctuation, quoted and given a star. In FTS5 a quoted
    // "near" is a string, not an operator, and terms side by side must all match.
    EXPECT_EQ(SearchIndexer::prefixMatchExpression(QStringLiteral("Blue \"La\" NEAR(x) -y")),
              QStringLiteral("\"blue\"* \"la\"* \"near\"* \"x\"* \"y\"*"));
    // Eight letters are cut to four, while the five letters of "lakes" below stay whole, so the
    // number is not a plain maximum length.
    EXPECT_EQ(SearchIndexer::prefix(QStringLiteral("lakeside"), 4), QStringLiteral("lake"));
    EXPECT_EQ(SearchIndexer::prefix(QStringLiteral("lakes"), 4), QStringLiteral("lakes"));
}

// A file whose editions were replaced without their documents (a restore that ended between the
// two) is found out of step and rebuilt; one in step is left alone.
TEST_F(SearchFixture, AnIndexOutOfStepWithTheEditionsIsRebuiltOnlyThen)
{
    add({QStringLiteral("e1"), QStringLiteral("Blue Lake"), QString()});
    add({QStringLiteral("e2"), QStringLiteral("Red Lake"), QString()});
    add({QStringLiteral("e3"), QStringLiteral("Green Lake"), QString()});
    // Freshly added editions are in step, so nothing is rebuilt and the call reports false.
    EXPECT_FALSE(await(indexer.rebuildIfOutOfStep()));

    // The cases run in order on one database, each starting from the state the last rebuild left.
    // The release case must stay last, since no rebuild clears its deleted flag and e3 would be
    // missing from any case after it.
    const struct {
        const char *name;
        QString damage;
    } cases[] = {
        {"no documents at all", QStringLiteral("DELETE FROM search_index")},
        {"one document missing", QStringLiteral("DELETE FROM search_index WHERE edition_id = 'e2'")},
        {"a document of a deleted edition", QStringLiteral("INSERT INTO search_index (edition_id, body) VALUES ('gone', 'lake')")},
        {"an edition whose release is deleted", QStringLiteral("UPDATE releases SET deleted = 1 WHERE id = 'r-e3'")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        opened.select(c.damage);
        EXPECT_TRUE(await(indexer.rebuildIfOutOfStep()));
        // A second call must find nothing to do. With the release of e3 deleted, this also shows
        // that an edition left out on purpose does not count as missing; otherwise each check
        // would rebuild again.
        EXPECT_FALSE(await(indexer.rebuildIfOutOfStep()));
        QStringList found = search(QStringLiteral("lake"));
        // Rank order is not the subject here, so the ids are sorted before comparing.
        found.sort();
        EXPECT_EQ(found, c.damage.contains(QLatin1String("r-e3")) ? QStringList({"e1", "e2"}) : QStringList({"e1", "e2", "e3"}));
    }
}
