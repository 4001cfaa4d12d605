/*
 * Drives a ScanSession against scripted catalogues, image recognition and a repository, and checks
 * the state it publishes from the first photo to the saved record. Tests start the session's
 * tasks, await them and then read session.state(), while a recorded list of states shows what was
 * visible in between. The boolean of addPhotos() and identify() tells whether the call ran to its
 * end or was overtaken by a later one; failures are read from the state's error instead. A search
 * may go on after identify() has returned, so final results are read only once both busy and
 * searching are clear.
 */
#include "services/scan/scan_session.h"

#include "services/scan/scan_fixture.h"

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;
using namespace std::chrono_literals;

namespace {

class ScanSessionTest : public ScanFixture {
protected:
    void SetUp() override
    {
        ScanFixture::SetUp();
        // Keeps a copy of the state at every change, because intermediate states are gone by the
        // time a task has been awaited.
        QObject::connect(&session, &ScanSession::stateChanged, [this] { states.append(session.state()); });
    }

    // Constructed with the fixture object, before SetUp() runs, so services() must already be
    // usable then. The pick test relies on the medium being vinyl.
    ScanSession session{services(), MediaType::vinyl};
    QList<ScanSessionState> states;

    // Both flags are needed: identify() clears busy with its first result, while searching stays
    // set until the slower catalogue has answered too.
    bool searchEnded() { return waitFor([&] { return !session.state().busy && !session.state().searching; }); }
};

// The check digit is right: the digits with weight 1 add up to 20, those with weight 3 to 23, and
// 20 + 3 * 23 = 89 needs a 1 to reach 90. The same number ending in 2 serves below as a wrong one.
const QString code = QStringLiteral("4006381333931");

} // namespace

TEST_F(ScanSessionTest, PhotosFillFrontThenBackAndLaterDropsWaitTheirTurn)
{
    // Within one call, the photos beyond front and back are skipped before any cropping, and the
    // call still returns true. A later call behaves differently: its photo replaces the back.
    EXPECT_TRUE(await(session.addPhotos({photo("1.jpg", 1), photo("2.jpg", 2), photo("3.jpg", 3)})));
    EXPECT_TRUE(session.state().front);
    EXPECT_TRUE(session.state().back);
    EXPECT_EQ(session.state().back->image.kind, ImageKind::back);
    EXPECT_FALSE(vision->calls.contains("crop:3.jpg")); // the third is ignored
    EXPECT_FALSE(session.state().busy);
    // The step text is cleared once the first photo is stored, while the second is processed.
    const auto frontStored = std::find_if(states.begin(), states.end(), [](const ScanSessionState &s) { return s.front.has_value(); });
    // Has to stop the test here, since the next lines dereference the iterator.
    ASSERT_NE(frontStored, states.end());
    EXPECT_TRUE(frontStored->busy);
    EXPECT_FALSE(frontStored->step);

    // A later photo replaces the back.
    const QString firstBack = session.state().back->image.hash;
    EXPECT_TRUE(await(session.addPhotos({photo("4.jpg", 4)})));
    EXPECT_NE(session.state().back->image.hash, firstBack);

    // Two drops at once: both are processed one after the other, busy until the last ends.
    session.reset();
    // Tasks start running when they are created, so both drops are under way before the first is
    // awaited.
    auto first = session.addPhotos({photo("5.jpg", 5)});
    auto second = session.addPhotos({photo("6.jpg", 6)});
    EXPECT_TRUE(await(std::move(first)));
    // Busy covers the whole queue and not a single call: the first task has ended, but the second
    // photo is still to be done.
    EXPECT_TRUE(session.state().busy);
    EXPECT_TRUE(await(std::move(second)));
    EXPECT_FALSE(session.state().busy);
    ASSERT_TRUE(session.state().front && session.state().back);
    EXPECT_NE(session.state().front->image.hash, session.state().back->image.hash);
}

TEST_F(ScanSessionTest, APhotoThatCannotBeProcessedIsReportedAndTheOnesBeforeStay)
{
    const QString broken = brokenPicture(folder.file("broken.jpg"));
    // True although the second photo failed: the result only says that the call was not overtaken.
    // The photo stored before the failure stays as the front.
    EXPECT_TRUE(await(session.addPhotos({photo("1.jpg", 1), broken})));
    EXPECT_TRUE(session.state().front);
    EXPECT_FALSE(session.state().back);
    EXPECT_FALSE(session.state().busy);
    ASSERT_TRUE(session.state().error);
    EXPECT_TRUE(session.state().error->startsWith("Couldn't process the image: "));
}

TEST_F(ScanSessionTest, IdentifyOvertakesPhotoProcessingAndReturnsAfterTheFirstResult)
{
    discogs->script.insert("text:Night Ferry", Answer::hits({hit(MetadataSource::discogs, "1", "Night Ferry", "Lanterns")}));
    // The delay lets the other catalogue answer first, which leaves a span in which identify() has
    // returned but the identification is not complete.
    musicBrainz->script.insert("text:Night Ferry", Answer::hits({hit(MetadataSource::musicBrainz, "m", "Night Ferry", "X")}, 300ms));
    auto adding = session.addPhotos({photo("1.jpg", 1)});
    // The query is trimmed when it is set, and the trimmed text is what the scripted answers are
    // keyed by.
    session.setTextQuery("  Night Ferry ");
    EXPECT_EQ(session.state().textQuery, "Night Ferry");
    EXPECT_TRUE(await(session.identify()));
    EXPECT_FALSE(await(std::move(adding))); // overtaken: its photo is dropped
    EXPECT_FALSE(session.state().front);
    // Returned with the first result while the other catalogue still answers.
    ASSERT_TRUE(session.state().identification);
    EXPECT_FALSE(session.state().identification->complete);
    EXPECT_TRUE(session.state().searching);
    EXPECT_FALSE(session.state().busy);
    ASSERT_TRUE(searchEnded());
    EXPECT_TRUE(session.state().identification->complete);
    EXPECT_EQ(session.state().identification->candidates.size(), 2);
    // With the photo dropped, the typed query alone supplies the title line of the evidence.
    EXPECT_EQ(session.state().evidence->ocr.titleLines, QStringList{"Night Ferry"});

    // A newer identify makes the older one return false.
    musicBrainz->script.insert("text:Night Ferry", Answer::hits({hit(MetadataSource::musicBrainz, "m", "Night Ferry", "X")}));
    discogs->script.insert("text:Night Ferry", Answer::hits({hit(MetadataSource::discogs, "1", "Night Ferry", "Lanterns")}, 200ms));
    // Neither call is awaited before the other is started, so the second one finds the first still
    // running.
    auto older = session.identify();
    auto newer = session.identify();
    EXPECT_FALSE(await(std::move(older)));
    EXPECT_TRUE(await(std::move(newer)));
}

TEST_F(ScanSessionTest, NothingRecognisedAsksNobody)
{
    // Without photo or query the call still ends normally and leaves evidence behind. The hint to
    // the user arrives through error, not through the return value.
    EXPECT_TRUE(await(session.identify()));
    EXPECT_TRUE(discogs->calls.isEmpty());
    EXPECT_FALSE(session.state().busy);
    EXPECT_TRUE(session.state().evidence);
    EXPECT_EQ(session.state().error, "No barcode or text recognized. Photograph the back cover or enter some text.");
}

TEST_F(ScanSessionTest, TypedBarcodesAreReducedToTheirDigits)
{
    struct Case {
        const char *typed;
        std::optional<QString> stored;
    };
    // A 12-digit code gains a leading zero to make 13 digits, and separators are dropped. Six
    // digits pass and five fail, which fixes the lower limit.
    const QList<Case> cases = {{"4006381333932", "4006381333932"}, // a wrong check digit is accepted
                               {"036000291452", "0036000291452"},
                               {"12-34-56", "123456"},
                               {"12345", std::nullopt},
                               {"none", std::nullopt}};
    for (const Case &c : cases) {
        // Clears the barcode and error of the previous case, which could otherwise satisfy the
        // checks of this one.
        session.reset();
        session.setBarcode(c.typed);
        EXPECT_EQ(session.state().barcode, c.stored) << c.typed;
        // Exactly one of the two is set: a stored barcode or an error.
        EXPECT_EQ(session.state().error.has_value(), !c.stored) << c.typed;
        if (!c.stored) {
            EXPECT_EQ(*session.state().error, "Invalid barcode: " + QString(c.typed));
        }
    }
}

TEST_F(ScanSessionTest, AFailingSearchIsShownAsTheRecognitionError)
{
    discogs->script.insert("barcode:" + code, Answer::fault());
    session.setBarcode(code);
    // A failing catalogue does not make identify() return false. The failure shows up in error,
    // which is read only after the search has ended.
    EXPECT_TRUE(await(session.identify()));
    ASSERT_TRUE(searchEnded());
    EXPECT_EQ(session.state().error, "Recognition failed: a fault");

    // A fault that is no exception stops at the search's edge with the same message.
    discogs->script.insert("barcode:" + code, Answer::programFault());
    EXPECT_TRUE(await(session.identify()));
    ASSERT_TRUE(searchEnded());
    EXPECT_EQ(session.state().error, "Recognition failed: search: no list");
}

TEST_F(ScanSessionTest, PickingLoadsTheReleaseAdaptsItsMediumAndOvertakesAnEarlierPick)
{
    MetadataCandidate first = hit(MetadataSource::discogs, "1", "Night Ferry", "The Lanterns");
    MetadataCandidate second = hit(MetadataSource::discogs, "2", "Night Ferry", "The Lanterns");
    discogs->releases.insert("1", fetched("First", MediaType::cd, 1));
    discogs->releases.insert("2", fetched("Second", MediaType::cd, 2));
    // Keeps the first pick loading while the second is made, so that both releases are under way
    // at once.
    discogs->releaseDelay = 100ms;
    discogs->price = MarketPrice{.price = 12.0};

    auto older = session.selectCandidate({first, 0.9, {}});
    EXPECT_TRUE(session.state().busy);
    EXPECT_EQ(session.state().step, "Loading details …");
    auto newer = session.selectCandidate({second, 0.9, {}});
    // The overtaken task is awaited as well, so a late "First" has had its chance to overwrite
    // "Second" before the title is checked.
    await(std::move(older));
    await(std::move(newer));
    ASSERT_TRUE(session.state().release);
    EXPECT_EQ(session.state().release->title, "Second");
    // A CD release of a candidate without medium, picked while scanning vinyl, is taken as vinyl.
    EXPECT_EQ(session.state().release->mediaType, MediaType::vinyl);
    // The format has to follow the changed medium, or the release would be vinyl with a format of
    // another medium.
    EXPECT_EQ(session.state().release->format, ReleaseFormat::lp);
    // The price is loaded separately and may arrive after the pick itself has finished.
    ASSERT_TRUE(waitFor([&] { return session.state().marketPrice.has_value(); }));
    EXPECT_FALSE(session.state().marketLoading);
    EXPECT_EQ(session.state().marketPrice->price, 12.0);

    // A candidate that names its medium keeps the release's.
    second.mediaType = MediaType::cd;
    await(session.selectCandidate({second, 0.9, {}}));
    EXPECT_EQ(session.state().release->mediaType, MediaType::cd);

    // Cancel while loading: no release and no busy state, also once the release arrives.
    auto cancelled = session.selectCandidate({first, 0.9, {}});
    session.cancel();
    EXPECT_FALSE(session.state().busy);
    await(std::move(cancelled));
    // The release of the preceding pick is gone too; cancelling does not bring it back.
    EXPECT_FALSE(session.state().release);
    EXPECT_FALSE(session.state().busy);

    // A catalogue error is shown.
    await(session.selectCandidate({hit(MetadataSource::discogs, "404", "X", "Y"), 0.9, {}}));
    EXPECT_EQ(session.state().error, "Not found (404)");
    EXPECT_FALSE(session.state().busy);
}

TEST_F(ScanSessionTest, SavingAddsTheRecordWithItsPhotosOrReportsWhy)
{
    // With no release picked there is nothing to save: the result is empty and no state is
    // published, not even an error.
    EXPECT_EQ(await(session.save({})), std::nullopt);
    EXPECT_TRUE(states.isEmpty());

    await(session.addPhotos({photo("front.jpg", 1), photo("back.jpg", 2)}));
    discogs->releases.insert("7", fetched("Night Ferry", MediaType::vinyl, 7));
    await(session.selectCandidate({hit(MetadataSource::discogs, "7", "Night Ferry", "The Lanterns"), 0.9, {}}));
    const std::optional<QString> editionId = await(session.save({}));
    ASSERT_TRUE(editionId);
    EXPECT_FALSE(session.state().busy);
    const std::optional<EditionDetail> detail = await(repository->getEditionDetail(*editionId));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->copies.size(), 1);
    QStringList kinds;
    for (const ImageRow &image : detail->images)
        kinds.append(image.kind);
    // The order matters here: the front photo is listed before the back.
    EXPECT_EQ(kinds, (QStringList{"front", "back"}));

    // Saving onto an edition that does not exist fails with the reason.
    EXPECT_EQ(await(session.save({}, QStringLiteral("no-such-edition"))), std::nullopt);
    ASSERT_TRUE(session.state().error);
    EXPECT_TRUE(session.state().error->startsWith("Couldn't save: "));
    EXPECT_FALSE(session.state().busy);

    // The wishlist takes the release with the front photo as cover.
    await(session.addToWishlist());
    // Read from the table itself: exactly one row. The session still holds its front photo after
    // both the successful and the failed save.
    EXPECT_EQ(rows("SELECT cover_hash FROM wishlist_items"), QStringList{session.state().front->image.hash});
}

TEST_F(ScanSessionTest, AHandMadeEntryStartsFromWhatWasRecognised)
{
    // One list of lines per photo, used in the order of processing: the first belongs to the
    // front, the second to the back.
    vision->textInOrder = {{OcrLine{"Pink Floyd - The Wall", 0.9, 0.2, 0.1}},
                           {OcrLine{"SHVL 822", 0.9, 0.05, 0.5}, OcrLine{"5 099902 894423", 0.9, 0.03, 0.9}}};
    await(session.addPhotos({photo("front.jpg", 1), photo("back.jpg", 2)}));
    session.setMedia(MediaType::cd);
    EXPECT_EQ(savedMedia, QStringList{"cd"});
    // Works on the recognised text alone, before any identify(). The spaces in the printed barcode
    // are removed, and medium and format come from setMedia().
    const MetadataRelease manual = session.manualPrefill();
    EXPECT_EQ(manual.source, MetadataSource::manual);
    EXPECT_EQ(manual.title, "Pink Floyd - The Wall"); // no candidate names the artist yet
    EXPECT_TRUE(manual.artists.isEmpty());
    EXPECT_EQ(manual.catalogNumber, "SHVL 822");
    EXPECT_EQ(manual.barcode, "5099902894423");
    EXPECT_EQ(manual.mediaType, MediaType::cd);
    EXPECT_EQ(manual.format, ReleaseFormat::cd);

    // Keyed by the digits read from the back, so the answer is found only if the recognised
    // barcode is what gets searched.
    discogs->script.insert("barcode:5099902894423", Answer::hits({hit(MetadataSource::discogs, "1", "The Wall", "Pink Floyd")}));
    EXPECT_TRUE(await(session.identify()));
    ASSERT_TRUE(searchEnded());
    // Now that a candidate exists, its title and artist replace the undivided line from the front
    // cover.
    const MetadataRelease guessed = session.manualPrefill();
    EXPECT_EQ(guessed.title, "The Wall");
    ASSERT_EQ(guessed.artists.size(), 1);
    EXPECT_EQ(guessed.artists[0].name, "Pink Floyd");
}
