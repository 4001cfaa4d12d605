// The album page's sections on a started application's providers: copies and images known by
// their ids through moves, additions and re-marks, each list checked by the model tester while it
// changes.
#include "features/collection/collection_model_fixture.h"

#include "app/providers/repository_providers.h"
#include "data/repositories/shelf_repository.h"
#include "features/album/album_detail_model.h"
#include "l10n/l10n_lookup.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace quorvale;
using namespace quorvale::test;

namespace {

using Tester = QAbstractItemModelTester;

// Member order matters here. The previous language is saved before the constructor body changes
// it, the second copy needs the first one's edition id, and the testers come after the model so
// that they are destroyed before it.
struct AlbumDetailModelTest : CollectionModelFixture {
    QString previousLanguage = currentL10n().localeName();
    std::shared_ptr<ShelfRepository> shelves = providers.read(shelfRepositoryProvider);
    AddedCopy first = add("Night Ferry", {"Harbour"}, 1975);
    // Passing the first copy's edition id puts both copies on the same album page.
    AddedCopy second = add("Night Ferry", {"Harbour"}, 1975, {}, first.editionId);
    QString compartment;
    AlbumDetailModel model;
    // The testers are attached while the model is still empty, so they also check the first rows
    // coming in. A broken model signal ends the test program at once.
    Tester copiesTester{model.copies(), Tester::FailureReportingMode::Fatal};
    Tester imagesTester{model.images(), Tester::FailureReportingMode::Fatal};
    Tester pressingsTester{model.copies()->otherPressings(), Tester::FailureReportingMode::Fatal};
    Tester tracksTester{model.tracks(), Tester::FailureReportingMode::Fatal};

    AlbumDetailModelTest()
    {
        // The tests compare label texts such as "Back cover", so the language has to be fixed.
        setCurrentL10n(lookupAppLocalizations(QStringLiteral("en")));
        NewShelf one;
        one.compartmentCount = 1;
        const QString hall = await(shelves->createShelf("Hall", one));
        // Creating a shelf returns only the shelf's id, so its single compartment has to be looked
        // up by that id.
        for (const ShelfWithStats &shelf : await(shelves->getShelves())) {
            if (shelf.shelf.id == hall)
                compartment = shelf.compartments.first().compartment.id;
        }
        model.setProviders(&providers);
        model.setEditionId(first.editionId);
        waitFor([this] { return model.copies()->count() == 2; });
    }
    ~AlbumDetailModelTest() override { setCurrentL10n(lookupAppLocalizations(previousLanguage)); }

    // Runs the event loop until the condition holds, for at most ten seconds, since model updates
    // arrive asynchronously. The assertion needs a function returning void and leaves only this
    // helper, so the caller carries on to its own checks after a timeout.
    static void waitFor(const std::function<bool()> &condition)
    {
        ASSERT_TRUE(QTest::qWaitFor(condition, 10000));
    }
    const AlbumCopyCard *card(const QString &copyId) { return model.copies()->find<AlbumCopyCard>(copyId); }
    // False for a copy the page does not show as well as for one without a place.
    bool located(const QString &copyId) { return card(copyId) && card(copyId)->hasLocation; }
};

TEST_F(AlbumDetailModelTest, CopiesAreMovedByTheirIdAndKeepTheirRows)
{
    ASSERT_EQ(model.state(), "ready");
    // Remembers the row instead of assuming one; rowOf gives -1 for an unknown id, which the next
    // check rules out.
    const int secondRow = model.copies()->rowOf(second.copyId);
    ASSERT_GE(secondRow, 0);
    // Created once the page has loaded, so only resets caused by the moves count.
    QSignalSpy resets(model.copies(), &QAbstractItemModel::modelReset);

    model.copies()->placeCopy(second.copyId, compartment, QVariant());
    waitFor([&] { return located(second.copyId); });
    EXPECT_FALSE(located(first.copyId));
    EXPECT_EQ(card(second.copyId)->compartmentId.toString(), compartment);
    EXPECT_EQ(card(second.copyId)->place, QStringLiteral("Hall · Compartment A"));
    // A move changes the copy's card in place: the rows keep their order and delegates.
    EXPECT_EQ(model.copies()->rowOf(second.copyId), secondRow);
    EXPECT_EQ(resets.size(), 0);

    model.copies()->sendCopyTo(first.copyId, compartment);
    waitFor([&] { return located(first.copyId); });
    model.copies()->clearCopyLocation(second.copyId);
    waitFor([&] { return !located(second.copyId); });
    EXPECT_TRUE(located(first.copyId));
    EXPECT_TRUE(card(second.copyId)->compartmentId.isNull());

    // An id the page does not show moves nothing.
    model.copies()->clearCopyLocation(QStringLiteral("no-such-copy"));
    model.copies()->placeCopy(QStringLiteral("no-such-copy"), compartment, QVariant());
    // Nothing is expected to change, so there is no condition to wait for; the pause gives an
    // unwanted write time to show up.
    QTest::qWait(50);
    EXPECT_TRUE(located(first.copyId));
    EXPECT_EQ(model.copies()->count(), 2);
}

TEST_F(AlbumDetailModelTest, AnAddedCopyStartsInTheLastCompartmentAndAnotherEditionReplacesTheRows)
{
    model.copies()->sendCopyTo(first.copyId, compartment);
    // The draft picks up the compartment of the latest move only after a while; adding the copy
    // sooner could leave it unplaced.
    waitFor([&] { return model.copies()->newCopyDraft().value("compartmentId").toString() == compartment; });
    model.copies()->addCopy(model.copies()->newCopyDraft());
    waitFor([&] { return model.copies()->count() == 3; });
    // The new copy's id is not known here, so placed copies are counted: the first and the new
    // one, while the second never got a place.
    int placed = 0;
    for (int row = 0; row < model.copies()->count(); ++row)
        placed += model.copies()->get(row).value<AlbumCopyCard>().hasLocation ? 1 : 0;
    EXPECT_EQ(placed, 2);

    const AddedCopy other = add("Day Ferry", {"Harbour"}, 1977);
    model.setEditionId(other.editionId);
    waitFor([&] { return model.copies()->count() == 1 && model.copies()->rowOf(other.copyId) == 0; });
    EXPECT_EQ(model.copies()->rowOf(first.copyId), -1);
}

// Lines are told apart by their place: a repeated position keeps both, and the listening query
// names the edition shown.
TEST_F(AlbumDetailModelTest, TracksAndTheListenQueryFollowTheEditionShown)
{
    MetadataRelease release;
    release.source = MetadataSource::discogs;
    release.title = "Tides";
    ArtistCredit credit;
    credit.name = "Harbour";
    release.artists.append(credit);
    // The field order differs from RecordTrack: here the number comes third and the optional text
    // fourth, so 187 moves to the last field in the expected list below.
    release.tracks = {{"A1", "Harbour Lights", 187, std::nullopt}, {"A1", "Low Water", std::nullopt, QString("Ada")}};
    const AddedCopy withTracks = await(repository->addToCollection(release, {}, {}, std::nullopt));
    EXPECT_EQ(model.tracks()->count(), 0);

    model.setEditionId(withTracks.editionId);
    waitFor([this] { return model.tracks()->count() == 2; });
    EXPECT_EQ(model.tracks()->tracks(), (QList<RecordTrack>{{"A1", "Harbour Lights", std::nullopt, 187},
                                                            {"A1", "Low Water", QString("Ada"), std::nullopt}}));
    EXPECT_EQ(model.listenQuery().query(), (ListenQuery{"Harbour", "Tides", std::nullopt}));

    model.setEditionId(first.editionId);
    // Waits for the title because an empty track list alone would not prove that the other edition
    // has arrived.
    waitFor([this] { return model.listenQuery().title == "Night Ferry"; });
    EXPECT_EQ(model.tracks()->count(), 0);
}

TEST_F(AlbumDetailModelTest, ImagesAreShownFrontFirstAndMarkedByTheirId)
{
    StoredImage back;
    back.hash = QString(64, u'b');
    back.kind = ImageKind::back;
    // Starts as a copy of the back image, so it needs its own hash and kind.
    StoredImage front = back;
    front.hash = QString(64, u'f');
    front.kind = ImageKind::front;
    // The back image is added first and with the lower number, so the front can reach row 0 only
    // through its kind.
    const QString backId = await(repository->addImage(first.editionId, back, 0));
    const QString frontId = await(repository->addImage(first.editionId, front, 1));
    waitFor([&] { return model.images()->count() == 2; });
    EXPECT_EQ(model.images()->rowOf(frontId), 0);
    EXPECT_EQ(model.images()->find<AlbumImage>(backId)->kindLabel, "Back cover");

    // Once it is no longer a front cover, the image loses its lead and the back cover moves up to
    // row 0.
    model.images()->markImage(frontId, QStringLiteral("other"));
    waitFor([&] { return model.images()->find<AlbumImage>(frontId)->kind == "other"; });
    EXPECT_EQ(model.images()->rowOf(backId), 0);
    // An unknown kind writes nothing.
    model.images()->markImage(backId, QStringLiteral("no-such-kind"));
    // The deletion gives the test a visible change to wait for; the last check then shows that the
    // back image kept its kind.
    model.images()->deleteImage(frontId);
    waitFor([&] { return model.images()->count() == 1; });
    EXPECT_EQ(model.images()->find<AlbumImage>(backId)->kind, "back");
}

} // namespace
