/*
 * Drives the controller that adds one release after another, with scripted catalogues and photo
 * recognition, and checks its state and the saved rows. An input takes it from ready through
 * working to choose; there a candidate is confirmed, which saves it, or skipped, and both lead
 * back to ready. Candidates may be shown while a slower catalogue is still searching, so several
 * tests delay one answer to act in between. Scripts have to be in place before the scan that uses
 * them, and they stay for later scans until replaced or cleared.
 */
#include "services/scan/batch_scan_controller.h"

#include "services/scan/scan_fixture.h"

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;
using namespace std::chrono_literals;

namespace {

const QString code = QStringLiteral("4006381333931");

class BatchScanTest : public ScanFixture {
protected:
    // Held by pointer so that a test can destroy the controller while a save is still running.
    std::unique_ptr<BatchScanController> batch = std::make_unique<BatchScanController>(services(), MediaType::vinyl);

    const BatchScanState &state() const { return batch->state(); }
    // Waits for both conditions, because the choose phase can begin while a catalogue is still
    // searching. False means that the wait ran out.
    bool settled() { return waitFor([&] { return state().phase != BatchPhase::working && !state().searching; }); }

    // Candidates of one catalogue; those listed in `matching` carry the scanned barcode.
    static QList<MetadataCandidate> hits(MetadataSource source, const QString &prefix, int count, QList<int> matching = {})
    {
        // Ids are the prefix and the index, so prefix "m" and index 3 give the id "m3" and, for
        // MusicBrainz, the key "musicBrainz:m3".
        QList<MetadataCandidate> list;
        for (int i = 0; i < count; ++i) {
            MetadataCandidate c = hit(source, prefix + QString::number(i), "Title " + prefix + QString::number(i), "Artist");
            if (matching.contains(i))
                c.barcodes = {code};
            list.append(c);
        }
        return list;
    }

    // Keeps the order of the candidates, so the selected position can be used as an index into
    // this list.
    QStringList keys() const
    {
        QStringList list;
        for (const IdentifiedCandidate &c : state().candidates)
            list.append(c.candidate.key());
        return list;
    }

    // Saves the first candidate of a barcode scan; its release is "Night Ferry".
    bool scanAndConfirm(const QString &id)
    {
        discogs->script.insert("barcode:" + code, Answer::hits({hit(MetadataSource::discogs, id, "Night Ferry", "The Lanterns")}));
        discogs->releases.insert(id, fetched("Night Ferry", MediaType::cd, id.toLongLong()));
        await(batch->scanBarcode(code));
        EXPECT_TRUE(settled());
        return await(batch->confirm());
    }
};

} // namespace

TEST_F(BatchScanTest, InputsActOnlyWhenReadyAndBadInputStaysThere)
{
    // Blank text must not reach a catalogue, nor leave the ready phase.
    await(batch->searchText("   "));
    EXPECT_EQ(state().phase, BatchPhase::ready);
    EXPECT_TRUE(discogs->calls.isEmpty());

    await(batch->scanBarcode("12a"));
    EXPECT_EQ(state().phase, BatchPhase::ready);
    EXPECT_EQ(state().error, "Invalid barcode: 12a");

    // The outer blanks are dropped both in the shown input and in the query. The valid search also
    // clears the error of the bad barcode.
    await(batch->searchText(" Night Ferry "));
    ASSERT_TRUE(settled());
    EXPECT_EQ(state().phase, BatchPhase::choose);
    EXPECT_EQ(state().input, "Search: Night Ferry");
    EXPECT_EQ(state().error, std::nullopt);
    EXPECT_TRUE(discogs->calls.contains("text:Night Ferry"));

    // Not ready: a barcode is ignored.
    discogs->calls.clear();
    // The phase is still choose from the search before. The calls were cleared, so any entry now
    // would come from this scan.
    await(batch->scanBarcode(code));
    EXPECT_TRUE(discogs->calls.isEmpty());

    batch->skip();
    EXPECT_EQ(state().phase, BatchPhase::ready);
    EXPECT_EQ(state().skipped, 1);
    await(batch->scanBarcode(code));
    ASSERT_TRUE(settled());
    EXPECT_EQ(state().input, "Barcode " + code);
    EXPECT_TRUE(discogs->calls.contains("barcode:" + code));

    // A failing search shows the recognition error, also for a fault that is no exception.
    batch->skip();
    discogs->script.insert("barcode:" + code, Answer::programFault());
    await(batch->scanBarcode(code));
    // Even a failed search ends in choose rather than ready, so it has to be skipped before the
    // next input.
    EXPECT_EQ(state().phase, BatchPhase::choose);
    EXPECT_FALSE(state().searching);
    EXPECT_EQ(state().error, "Recognition failed: search: no list");
}

TEST_F(BatchScanTest, PhotosAreFrontAndBackAndAFailedPhotoGoesBackToReady)
{
    // The recognised line becomes the text query, which is why the catalogue is scripted for
    // "text:Night Ferry".
    vision->textInOrder = {{OcrLine{"Night Ferry", 0.9, 0.1, 0.1}}};
    discogs->script.insert("text:Night Ferry", Answer::hits({hit(MetadataSource::discogs, "3", "Night Ferry", "The Lanterns")}));
    discogs->releases.insert("3", fetched("Night Ferry", MediaType::vinyl, 3));
    // The first photo is the front and the second the back; the third must not even be cropped.
    await(batch->scanPhotos({photo("a.jpg", 1), photo("b.jpg", 2), photo("c.jpg", 3)}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(state().input, "Cover photo");
    ASSERT_TRUE(state().photo && state().backPhoto);
    EXPECT_FALSE(vision->calls.contains("crop:c.jpg"));
    // Read before confirming, because a successful confirm clears the photo from the state.
    const QString front = state().photo->image.hash;
    EXPECT_TRUE(await(batch->confirm()));
    ASSERT_EQ(state().entries.size(), 1);
    EXPECT_EQ(state().entries[0].coverHash, front);
    EXPECT_FALSE(state().photo);

    const QString broken = brokenPicture(folder.file("broken.jpg"));
    // Unlike a failed search, a photo that cannot be processed leaves nothing to choose from, so
    // the controller is ready for the next input at once.
    await(batch->scanPhotos({broken}));
    EXPECT_EQ(state().phase, BatchPhase::ready);
    ASSERT_TRUE(state().error);
    EXPECT_TRUE(state().error->startsWith("Couldn't process the image: "));
    EXPECT_FALSE(state().photo);
}

TEST_F(BatchScanTest, AManualChoiceFollowsItsCandidateIntoNewResults)
{
    // 30 hits at once, then two better ones later: the list is cut at 30.
    musicBrainz->script.insert("barcode:" + code, Answer::hits(hits(MetadataSource::musicBrainz, "m", 30)));
    discogs->script.insert("barcode:" + code, Answer::hits(hits(MetadataSource::discogs, "d", 2, {0, 1}), 300ms));
    auto scanning = batch->scanBarcode(code);
    // Reached with the quick catalogue's hits alone; the other answers 300 ms after being asked.
    ASSERT_TRUE(waitFor([&] { return state().phase == BatchPhase::choose; }));
    EXPECT_TRUE(state().searching);
    batch->select(3);
    await(std::move(scanning));
    EXPECT_EQ(keys().at(state().selected), "musicBrainz:m3");
    // Both late hits carry the scanned barcode and go to the front, so the chosen candidate moves
    // from position 3 to 5.
    EXPECT_EQ(state().selected, 5);
    EXPECT_TRUE(state().manualSelection);

    // A choice that falls out of the list gives way to the best.
    batch->skip();
    auto again = batch->scanBarcode(code);
    ASSERT_TRUE(waitFor([&] { return state().phase == BatchPhase::choose; }));
    // Position 29 would move to 31, but only positions 0 to 29 are kept.
    batch->select(29);
    await(std::move(again));
    EXPECT_FALSE(keys().contains("musicBrainz:m29"));
    EXPECT_EQ(state().selected, 0);
    EXPECT_FALSE(state().manualSelection);
}

TEST_F(BatchScanTest, TheSelectionStaysVisibleUnderTheFilter)
{
    musicBrainz->script.insert("barcode:" + code,
                               Answer::hits({hit(MetadataSource::musicBrainz, "1", "Night Ferry", "A"),
                                             hit(MetadataSource::musicBrainz, "2", "Morning Train", "B"),
                                             hit(MetadataSource::musicBrainz, "3", "Evening Star", "C")}));
    discogs->script.insert("barcode:" + code, Answer::hits({hit(MetadataSource::discogs, "9", "Night Train", "D")}, 300ms));
    auto scanning = batch->scanBarcode(code);
    ASSERT_TRUE(waitFor([&] { return state().phase == BatchPhase::choose; }));
    EXPECT_TRUE(state().searching);
    // Matches regardless of case. Of the three titles only "Morning Train" contains it, so the
    // selection leaves the hidden first candidate.
    batch->setFilter("train");
    EXPECT_EQ(keys().at(state().selected), "musicBrainz:2");
    await(std::move(scanning));
    // The new result's best is hidden: the first visible one is selected.
    EXPECT_EQ(state().visible(), (QList<int>{1, 3}));
    EXPECT_EQ(state().selected, 1);

    // Steps go through the visible positions 1 and 3 only and stop at either end instead of
    // wrapping round.
    batch->step(-1);
    EXPECT_EQ(state().selected, 1);
    batch->step(+1);
    EXPECT_EQ(state().selected, 3);
    batch->step(+1);
    EXPECT_EQ(state().selected, 3);
    batch->select(0); // hidden by the filter
    EXPECT_FALSE(state().selectedVisible());
    // A hidden candidate cannot be saved, so nobody confirms something that is not on screen.
    EXPECT_FALSE(await(batch->confirm()));
    // From the hidden position 0 a step forward lands on the next visible one, 1.
    batch->step(+1);
    EXPECT_EQ(state().selected, 1);
}

TEST_F(BatchScanTest, DuplicatesAreFoundBeforeAndAfterTheCompleteResult)
{
    const AddedCopy owned = add(release("Night Ferry", {credit("The Lanterns")}));
    // The hit is unrelated to the owned edition and comes late, so the duplicate can only be found
    // from the typed text.
    discogs->script.insert("text:Night Ferry The Lanterns", Answer::hits({hit(MetadataSource::discogs, "1", "X", "Y")}, 300ms));
    await(batch->searchText("Night Ferry The Lanterns"));
    // Title and artist borne out fully score exactly 0.75: a duplicate.
    ASSERT_TRUE(waitFor([&] { return state().duplicateEditionId.has_value(); }));
    EXPECT_EQ(state().duplicateEditionId, owned.editionId);
    // Gone by the time the result is complete: the duplicate found before stays.
    await(repository->deleteCopy(owned.copyId));
    ASSERT_TRUE(settled());
    EXPECT_EQ(state().duplicateEditionId, owned.editionId);

    batch->skip();
    // The copy is deleted by now, so the new search finds no duplicate and the earlier one must
    // not be carried over.
    await(batch->searchText("Night Ferry"));
    ASSERT_TRUE(settled());
    EXPECT_FALSE(state().duplicateEditionId);
}

TEST_F(BatchScanTest, ConfirmingSavesOnceAndTheSameReleaseAgainIsMarked)
{
    discogs->script.insert("barcode:" + code, Answer::hits({hit(MetadataSource::discogs, "5", "Night Ferry", "The Lanterns")}));
    // The fetched release says CD, yet the edition is saved as vinyl/lp below: medium and format
    // follow the run.
    discogs->releases.insert("5", fetched("Night Ferry", MediaType::cd, 5));
    await(batch->scanBarcode(code));
    ASSERT_TRUE(settled());
    auto first = batch->confirm();
    // Holds before anything is awaited. This is what makes the second confirm return false instead
    // of saving another copy.
    EXPECT_EQ(state().phase, BatchPhase::working);
    EXPECT_FALSE(await(batch->confirm()));
    EXPECT_TRUE(await(std::move(first)));
    EXPECT_EQ(count("SELECT COUNT(*) FROM copies"), 1);
    ASSERT_EQ(state().entries.size(), 1);
    const BatchEntry entry = state().entries[0];
    EXPECT_EQ(entry.title, "Night Ferry");
    EXPECT_EQ(entry.artist, "The Lanterns");
    EXPECT_EQ(entry.mediaType, MediaType::vinyl); // the run's medium; the candidate named none
    EXPECT_FALSE(entry.addedToExisting);
    EXPECT_EQ(rows("SELECT media_type || '/' || format FROM editions"), QStringList{"vinyl/lp"});

    await(batch->scanBarcode(code));
    ASSERT_TRUE(settled());
    EXPECT_EQ(state().duplicateEditionId, entry.editionId);
    // The edition found was added in this same run, which the state tells apart from one owned
    // before.
    EXPECT_TRUE(state().duplicateInSession());
    EXPECT_TRUE(await(batch->confirm()));
    ASSERT_EQ(state().entries.size(), 2);
    // The newest entry stands first, so position 0 is the second copy, added to the edition the
    // first one created.
    EXPECT_TRUE(state().entries[0].addedToExisting);

    // Undo removes the entry and, with the edition's last copy, the edition.
    await(batch->undo(state().entries[0].copyId));
    // After the first undo the older entry has moved up to position 0, so the same expression now
    // names the other copy.
    await(batch->undo(state().entries[0].copyId));
    EXPECT_TRUE(state().entries.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM editions WHERE deleted = 0"), 0);
}

TEST_F(BatchScanTest, SkippingDropsLaterResultsAndSavingOutlivesTheController)
{
    musicBrainz->script.insert("barcode:" + code, Answer::hits({hit(MetadataSource::musicBrainz, "1", "A", "B")}));
    discogs->script.insert("barcode:" + code, Answer::hits({hit(MetadataSource::discogs, "2", "C", "D")}, 200ms));
    auto scanning = batch->scanBarcode(code);
    ASSERT_TRUE(waitFor([&] { return state().phase == BatchPhase::choose; }));
    EXPECT_TRUE(state().searching);
    batch->skip();
    await(std::move(scanning));
    // Longer than the 200 ms of the delayed answer, so a result that wrongly got through would
    // have arrived by now.
    QTest::qWait(300);
    EXPECT_EQ(state().phase, BatchPhase::ready);
    EXPECT_TRUE(state().candidates.isEmpty());
    EXPECT_EQ(state().skipped, 1);

    // A load failure keeps the candidates for another try.
    musicBrainz->script.clear();
    discogs->script.insert("barcode:" + code, Answer::hits({hit(MetadataSource::discogs, "7", "Night Ferry", "X")}));
    await(batch->scanBarcode(code));
    ASSERT_TRUE(settled());
    // No release is scripted for id 7 yet, so the search succeeds and only loading the full
    // release fails.
    EXPECT_FALSE(await(batch->confirm()));
    EXPECT_EQ(state().phase, BatchPhase::choose);
    EXPECT_EQ(state().error, "Not found (7)");
    EXPECT_EQ(state().candidates.size(), 1);

    discogs->releases.insert("7", fetched("Night Ferry"));
    // Keeps the save running long enough for the controller to be destroyed in the middle of it.
    discogs->releaseDelay = 100ms;
    auto saving = batch->confirm();
    // From here on state() must not be called, as it goes through this pointer; the result is
    // checked in the database instead.
    batch.reset();
    EXPECT_TRUE(await(std::move(saving)));
    EXPECT_EQ(count("SELECT COUNT(*) FROM copies WHERE deleted = 0"), 1);
}
