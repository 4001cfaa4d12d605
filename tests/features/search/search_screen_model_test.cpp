/*
 * Drives the search page's model against a real collection of four albums. Text enters through
 * edit, which waits for a pause, or submit, which does not; together with the chosen medium it
 * becomes the search state, from which the result rows and the result state follow. The work is
 * asynchronous, so a test has to settle the model before it reads results. The search state
 * belongs to the fixture's providers and not to the model, which lets a second model pick up where
 * the first one stopped.
 */
#include "features/collection/collection_model_fixture.h"

#include "features/search/search_screen_model.h"

#include "support/qt_print.h"

#include <QAbstractItemModelTester>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// "Dawn" occurs in three titles, one of them on CD, and "groove" only in the artist of the fourth
// album; the expected counts below rest on this mix.
struct SearchScreenModelTest : CollectionModelFixture {
    std::unique_ptr<SearchScreenModel> model = std::make_unique<SearchScreenModel>();

    void SetUp() override
    {
        add(QStringLiteral("Zebra Dawn"), {QStringLiteral("Anna Field")}, 1990);
        add(QStringLiteral("Dawn Patrol"), {QStringLiteral("Zed Moor")}, 1980);
        // This album goes through the repository directly because it needs the CD medium. It also
        // has no artist, which puts it first in artist order.
        MetadataRelease cd;
        cd.source = MetadataSource::discogs;
        cd.title = QStringLiteral("Silver Dawn");
        cd.mediaType = MediaType::cd;
        cd.format = ReleaseFormat::cd;
        cd.year = 2001;
        await(repository->addToCollection(cd, {}, {}));
        add(QStringLiteral("Vinyl Only"), {QStringLiteral("Bob Groove")}, 1970);
        // Connected last, when all albums are already stored.
        model->setProviders(&providers);
    }

    // Passes whichever model is current, so it keeps working after a test has replaced the model.
    void settle() { CollectionModelFixture::settle(*model); }

    QStringList titles() const
    {
        QStringList found;
        for (const QVariantMap &row : model->results()->rows())
            found.append(row.value(QStringLiteral("tile")).toMap().value(QStringLiteral("title")).toString());
        return found;
    }
};

} // namespace

TEST_F(SearchScreenModelTest, TypingSearchesOnce150MsAfterTheLastKeyAndSubmitAtOnce)
{
    // The keys come 40 ms apart, so the pause of 150 ms never completes inside the loop and
    // neither the query nor the search state may have moved yet.
    for (const QString &text : {QStringLiteral("d"), QStringLiteral("da"), QStringLiteral("daw")}) {
        model->edit(text);
        QTest::qWait(40);
    }
    EXPECT_EQ(model->query(), QString());
    EXPECT_EQ(model->search()->state().query, QString());
    model->edit(QStringLiteral("dawn"));
    settle();
    EXPECT_EQ(model->search()->state().query, QStringLiteral("dawn"));
    // Artist order, not relevance: the empty artist line first, then by folded name.
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Silver Dawn"), QStringLiteral("Zebra Dawn"), QStringLiteral("Dawn Patrol")}));

    // The query changes within the call itself; only the results still need settling.
    model->submit(QStringLiteral("groove"));
    EXPECT_EQ(model->query(), QStringLiteral("groove"));
    settle();
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Vinyl Only")});
}

TEST_F(SearchScreenModelTest, ResultStatesByQueryAndMedia)
{
    // A null state means that either a list or nothing is acceptable, and the count of -1 is then
    // not checked.
    const struct {
        const char *typed;
        const char *media;
        const char *state;
        int found;
    } cases[] = {
        {"", "", "prompt", 0},
        {"   ", "", "prompt", 0}, // blanks search nothing
        {"dawn", "", "list", 3},
        {"dawn", "cd", "list", 1},
        {"dawn", "vinyl", "list", 2},
        {"groove", "cd", "filtered", 0}, // found, but none on CD: "No results" alone
        {"qqxzv", "", "nothing", 0},
        // Quotes and operators are plain text: results or none, never an error.
        {"\"dawn OR", "", nullptr, -1},
        {"-(* NEAR ^", "", nullptr, -1},
    };
    QAbstractItemModelTester tester(model->results(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed + std::string(" / ") + c.media);
        // One model runs through all rows, so medium and text are both set each time; otherwise
        // the filter of the previous row would carry over.
        model->chooseMedia(QString::fromLatin1(c.media));
        model->submit(QString::fromLatin1(c.typed));
        settle();
        if (c.state) {
            EXPECT_EQ(model->resultState(), QString::fromLatin1(c.state));
            EXPECT_EQ(model->results()->count(), c.found);
        } else {
            EXPECT_TRUE(model->resultState() == QLatin1String("list") || model->resultState() == QLatin1String("nothing"))
                << model->resultState().toStdString() << " " << model->errorText().toStdString();
        }
        // The search state keeps blanks such as "   " as typed, even though they search nothing.
        EXPECT_EQ(model->search()->state().query, QString::fromLatin1(c.typed)) << "kept as typed";
    }
}

TEST_F(SearchScreenModelTest, ClearDropsQueryAndFilterAndTheKeptSearchOpensTheNextPage)
{
    model->chooseMedia(QStringLiteral("cd"));
    EXPECT_TRUE(model->showsClear()) << "a filter alone offers clearing";
    model->clear();
    EXPECT_FALSE(model->showsClear());
    EXPECT_EQ(model->media(), QString());

    model->edit(QStringLiteral(" dawn "));
    model->chooseMedia(QStringLiteral("vinyl"));
    settle();
    // The new model is built before the old one is destroyed. Given the same providers, it offers
    // the raw text for the input field and the trimmed text as its query.
    model = std::make_unique<SearchScreenModel>();
    model->setProviders(&providers);
    EXPECT_EQ(model->initialText(), QStringLiteral(" dawn ")) << "untrimmed";
    EXPECT_EQ(model->query(), QStringLiteral("dawn"));
    EXPECT_EQ(model->media(), QStringLiteral("vinyl"));
    settle();
    // The kept search runs without another key press, and the vinyl filter still leaves out
    // "Silver Dawn", the CD.
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Zebra Dawn"), QStringLiteral("Dawn Patrol")}));
}
