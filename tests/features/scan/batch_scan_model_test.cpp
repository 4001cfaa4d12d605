/*
 * Runs the batch scan model over scripted catalogue answers, a scripted camera and a clock the
 * tests set by hand. A code or photo takes the model from ready through working to choose, and
 * confirming or skipping brings it back to ready. Searches, captures and saves finish
 * asynchronously, so the tests wait for the phase or a result before going on. The run list and
 * the candidate list are checked against the item model contract throughout.
 */
#include "features/scan/batch_scan_model.h"

#include "app/providers/app_providers.h"
#include "app/providers/camera_providers.h"
#include "app/providers/scan_providers.h"
#include "l10n/l10n_lookup.h"
#include "services/scan/scan_fixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

const QString first = QStringLiteral("4006381333931");
const QString second = QStringLiteral("5012345678900");

// Cover photos as the test hands them out; every call notes the title it was asked with.
class ScriptedCapture final : public CaptureService {
public:
    // Handed out from the front, one per call. Once the list is empty the service returns a
    // default CoverPhotos, which stands for no picture taken.
    QList<CoverPhotos> shots;
    QStringList titles;
    bool failing = false;

    QCoro::Task<CoverPhotos> takeCoverPhotos(MediaType, std::optional<QString> title) override
    {
        // Noted before the failure check, so a failing call is recorded too. A call without a
        // title is written as "-".
        titles.append(title.value_or(QStringLiteral("-")));
        if (failing)
            throw std::runtime_error("The camera is busy");
        co_return shots.isEmpty() ? CoverPhotos{} : shots.takeFirst();
    }
    QCoro::Task<QStringList> pickFromLibrary() override { co_return QStringList{}; }
};

class BatchScanModelTest : public ScanFixture {
protected:
    void SetUp() override
    {
        ScanFixture::SetUp();
        // The replacements are in place before the model gets the providers, so it works with the
        // fakes from its first read.
        providers.overrideWith(batchScanProvider, std::make_shared<BatchScanController>(services(), MediaType::vinyl));
        providers.overrideWith(captureServiceProvider, std::shared_ptr<CaptureService>(capture));
        providers.overrideWith(liveScannerAvailableProvider, std::make_shared<bool>(false));
        model.setProviders(&providers);
        // The clock reads the member on each call, so assigning a new value to now is enough to
        // move the time.
        model.setClock([this] { return now; });
    }

    const BatchScanState &state() const { return model.state(); }
    // True once no item is being worked on and no search is running; the result is that of the
    // bounded wait, so callers have to check it.
    bool settled() { return waitFor([&] { return state().phase != BatchPhase::working && !state().searching; }); }

    // The catalogue knows `count` releases for the code, "Night Ferry 0" first.
    void script(const QString &code, int count = 1)
    {
        // Releases get the ids 100, 101 and so on. Each is stored twice: as a search hit and as
        // the full release that confirming loads. Removing only the second lets a search succeed
        // and the confirm fail.
        QList<MetadataCandidate> list;
        for (int i = 0; i < count; ++i) {
            const QString id = QString::number(100 + i);
            MetadataCandidate c = hit(MetadataSource::discogs, id, "Night Ferry " + QString::number(i), "The Lanterns");
            c.barcodes = {code};
            list.append(c);
            discogs->releases.insert(id, fetched("Night Ferry " + QString::number(i), MediaType::vinyl, id.toLongLong()));
        }
        discogs->script.insert("barcode:" + code, Answer::hits(list));
    }
    // Counts the requests that reached the catalogue, which shows whether a reading was taken or
    // held back.
    int searches(const QString &code) const { return int(discogs->calls.count("barcode:" + code)); }
    // Back to the next item without the screen deciding (and so without it noting the code).
    void nextItem()
    {
        ASSERT_TRUE(settled());
        // Goes to the controller directly, because the model's own skip would renew the time of
        // the code.
        model.controller()->skip();
    }
    void choose(const QString &code)
    {
        // Entered like a typed code, which is searched even when the same code was read a moment
        // ago; only live readings are held back.
        model.scanBarcode(code);
        ASSERT_TRUE(settled());
        ASSERT_EQ(model.phase(), "choose");
    }

    Providers providers;
    std::shared_ptr<ScriptedCapture> capture = std::make_shared<ScriptedCapture>();
    // Declared after the providers it points to and before the testers that watch its lists, so it
    // is destroyed in between.
    BatchScanModel model;
    // Both lists keep the model contract through every change the tests drive.
    QAbstractItemModelTester candidateRowsCheck{model.selection()->candidates(),
                                                QAbstractItemModelTester::FailureReportingMode::Fatal};
    QAbstractItemModelTester entryRowsCheck{model.runList()->entries(), QAbstractItemModelTester::FailureReportingMode::Fatal};
    qint64 now = 100000;
};

} // namespace

// The camera keeps reporting what it sees: a code is searched again only after 4 s, a different one
// at once, and a code spelled with blanks is the same code.
TEST_F(BatchScanModelTest, ALiveCodeIsTakenAgainOnlyAfterFourSeconds)
{
    struct Read {
        qint64 at;
        QString raw;
        QString code;
        bool searched;
    };
    // The time counts from the last accepted reading: second is taken at 4000, held back at 7999
    // after 3999 ms and taken at 8000. The held reading at 7999 does not start the four seconds
    // again, or 8000 would be refused as well.
    const QList<Read> reads{
        {0, first, first, true},
        {3999, first, first, false},
        {4000, second, second, true},
        {7999, "5 012345 678900", second, false},
        {8000, second, second, true},
        {8001, first, first, true},
    };
    const qint64 start = now;
    int firstSearches = 0;
    int secondSearches = 0;
    for (const Read &read : reads) {
        SCOPED_TRACE(read.at);
        now = start + read.at;
        model.liveCode(read.raw);
        if (read.searched)
            ++(read.code == first ? firstSearches : secondSearches);
        // Finishes the item before the next reading. The macro is needed because a failed
        // assertion inside a helper leaves only the helper, not the test.
        ASSERT_NO_FATAL_FAILURE(nextItem());
        EXPECT_EQ(searches(first), firstSearches);
        EXPECT_EQ(searches(second), secondSearches);
    }
}

// The record just decided is still in front of the camera: skipping and a successful confirm count
// as having seen its code now, a failed confirm does not renew the time.
TEST_F(BatchScanModelTest, DecidingABarcodeItemHoldsItsCodeBackForFourSeconds)
{
    script(first);
    const qint64 start = now;

    choose(first);
    now = start + 1000;
    model.skip();
    // 4999 ms after the first reading but only 3999 ms after the skip, so the code is held back
    // because the skip renewed its time. At 5000 the four seconds since the skip are over.
    now = start + 4999;
    model.liveCode(first);
    EXPECT_EQ(searches(first), 1) << "the skipped record is not read again";
    now = start + 5000;
    model.liveCode(first);
    EXPECT_TRUE(waitFor([&] { return searches(first) == 2; }));

    ASSERT_TRUE(settled());
    now = start + 6000;
    model.confirm();
    ASSERT_TRUE(waitFor([&] { return model.runList()->entryCount() == 1; }));
    // The last reading was at 5000, so without the confirm at 6000 this one would be accepted;
    // 3999 ms after the confirm it is not.
    now = start + 9999;
    model.liveCode(first);
    EXPECT_EQ(searches(first), 2) << "the saved record is not read again";

    // A confirm that fails leaves the time of the last reading, 10 s after the start.
    now = start + 10000;
    model.liveCode(first);
    ASSERT_TRUE(settled());
    EXPECT_EQ(searches(first), 3);
    // The search has already answered, so the candidate stays on screen, but the full release can
    // no longer be loaded and the confirm fails.
    discogs->releases.clear();
    now = start + 13000;
    model.confirm();
    ASSERT_TRUE(waitFor([&] { return !model.error().isEmpty(); }));
    EXPECT_EQ(model.phase(), "choose");
    // Leaves the item without renewing the time, so only the reading at 10000 counts below.
    model.controller()->skip();
    now = start + 14000;
    // 4000 ms after that reading and 1000 ms after the failed confirm; the search shows that the
    // failure did not count as having seen the code.
    model.liveCode(first);
    EXPECT_TRUE(waitFor([&] { return searches(first) == 4; }));
}

TEST_F(BatchScanModelTest, TheRunListHeaderCountsSavedAndSkippedItemsAndSortingWaitsForReady)
{
    EXPECT_EQ(model.runList()->sessionHeader(), "");
    EXPECT_FALSE(model.runList()->sortShown());

    script(first, 2);
    choose(first);
    model.skip();
    EXPECT_EQ(model.runList()->sessionHeader(), "This session: 0 added · 1 skipped");
    EXPECT_EQ(model.runList()->entryCount(), 0);
    EXPECT_FALSE(model.runList()->sortShown()) << "nothing was added";

    choose(first);
    model.confirm();
    // The entry may appear before the model is ready again, and sorting is offered only when both
    // hold.
    ASSERT_TRUE(waitFor([&] { return model.runList()->entryCount() == 1 && model.phase() == "ready"; }));
    EXPECT_EQ(model.runList()->sessionHeader(), "This session: 1 added · 1 skipped");
    EXPECT_EQ(model.runList()->countText(), "1 added");
    EXPECT_TRUE(model.runList()->sortShown());

    // The same release again: the card and the button say so, the row names the extra copy.
    choose(first);
    EXPECT_FALSE(model.runList()->sortShown()) << "not while choosing";
    EXPECT_EQ(model.selection()->duplicateTitle(), "Already added a moment ago");
    EXPECT_EQ(model.selection()->confirmText(), "Another copy");
    ScanCandidateRows *candidates = model.selection()->candidates();
    // The first candidate is the release just saved, so its row carries ownership details; the
    // second was never added and has none.
    EXPECT_TRUE(candidates->data(candidates->index(0), ScanCandidateRows::OwnershipRole).toMap().value("exact").toBool());
    EXPECT_TRUE(candidates->data(candidates->index(0), ScanCandidateRows::CandidateRole).toMap().contains("owned"));
    EXPECT_FALSE(candidates->data(candidates->index(1), ScanCandidateRows::OwnershipRole).isValid());
    model.confirm();
    ASSERT_TRUE(waitFor([&] { return model.runList()->entryCount() == 2 && model.phase() == "ready"; }));
    BatchEntryRows *rows = model.runList()->entries();
    // The newest entry comes first, so row 0 is the extra copy and row 1 the original.
    EXPECT_EQ(rows->data(rows->index(0), rows->roleNames().key("subtitle")).toString(), "The Lanterns · Vinyl · another copy");
    EXPECT_EQ(rows->data(rows->index(1), rows->roleNames().key("subtitle")).toString(), "The Lanterns · Vinyl");
    // The seed is artist and title run together without a separator.
    EXPECT_EQ(rows->data(rows->index(0), rows->roleNames().key("seed")).toString(), "The LanternsNight Ferry 0");

    const QString newest = rows->data(rows->index(0), rows->roleNames().key("copyId")).toString();
    // Undo names the copy and not the row, because both rows belong to the same release. The added
    // count drops again while the skipped count stays.
    model.runList()->undo(newest);
    ASSERT_TRUE(waitFor([&] { return model.runList()->entryCount() == 1; }));
    EXPECT_NE(rows->data(rows->index(0), rows->roleNames().key("copyId")).toString(), newest);
    EXPECT_EQ(model.runList()->sessionHeader(), "This session: 1 added · 1 skipped");
}

// What the choose panel lists under a filter: only visible candidates, each with its position in
// the full list; with none visible the confirm button is off and the no-match line quotes the
// trimmed filter.
TEST_F(BatchScanModelTest, TheFilterNarrowsTheRowsAndHidingTheSelectionDisablesConfirm)
{
    script(first, 3);
    choose(first);
    EXPECT_EQ(model.selection()->chooseTitle(), "Which release is it?");
    EXPECT_EQ(model.selection()->totalCount(), 3);
    EXPECT_TRUE(model.selection()->canConfirm());
    EXPECT_EQ(model.selection()->confirmText(), "Add");

    // Blanks around the filter are ignored. The titles end in 0, 1 and 2, so only the last
    // candidate matches, in row 0 but at position 2 of the full list.
    model.selection()->setFilter(" Ferry 2 ");
    ScanCandidateRows *rows = model.selection()->candidates();
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(model.selection()->visibleCount(), 1);
    EXPECT_EQ(rows->data(rows->index(0), ScanCandidateRows::PositionRole).toInt(), 2);
    EXPECT_EQ(model.selection()->selected(), 2) << "the controller moves the selection to the first visible candidate";

    model.selection()->setFilter("  nowhere ");
    EXPECT_EQ(rows->rowCount(), 0);
    EXPECT_FALSE(model.selection()->canConfirm());
    EXPECT_EQ(model.selection()->filterEmptyText(), "No result matches “nowhere”.");
    // Calling confirm anyway changes nothing: the phase stays and no entry is added.
    model.confirm();
    EXPECT_EQ(model.phase(), "choose");
    EXPECT_EQ(model.runList()->entryCount(), 0);

    model.selection()->setFilter("");
    EXPECT_EQ(rows->rowCount(), 3);
    EXPECT_EQ(model.selection()->filterEmptyText(), "");
    // The selection stayed at 2 while the filter hid everything, so one step back leads to 1.
    model.selection()->step(-1);
    EXPECT_EQ(model.selection()->selected(), 1);

    // A tile picks its candidate by key; a key the item does not have picks nothing.
    const QString lastKey = rows->data(rows->index(2), ScanCandidateRows::KeyRole).toString();
    model.selection()->select(lastKey);
    EXPECT_EQ(model.selection()->selected(), 2);
    // The key has the usual form but belongs to no candidate here, so the earlier selection is
    // kept.
    model.selection()->select(QStringLiteral("discogs:nowhere"));
    EXPECT_EQ(model.selection()->selected(), 2);
    const QVariantMap tile = rows->data(rows->index(1), ScanCandidateRows::CandidateRole).toMap();
    EXPECT_EQ(tile.value("title").toString(), "Night Ferry 1");
    EXPECT_EQ(tile.value("listenQuery").toMap().value("title").toString(), "Night Ferry 1");
}

TEST_F(BatchScanModelTest, WithoutCandidatesTheFailedCataloguesOrTheNoMatchLineShow)
{
    // The search ends with an error and no hits, yet the item still reaches choose, where the user
    // can skip it.
    discogs->script.insert("barcode:" + first, Answer::error("Discogs refused the token"));
    choose(first);
    EXPECT_EQ(model.selection()->chooseTitle(), "Not recognized");
    EXPECT_TRUE(model.selection()->noMatch());
    EXPECT_EQ(model.selection()->onlineErrors(), "Discogs refused the token");
    EXPECT_EQ(model.selection()->inputText(), "Barcode " + first);
    const AppLocalizations &before = currentL10n();
    // The input text is put together when it is read, so it changes language without a new scan.
    setCurrentL10n(lookupAppLocalizations("ja"));
    EXPECT_EQ(model.selection()->inputText(), "バーコード " + first) << "the item reads in the interface language";
    setCurrentL10n(before);
    model.skip();

    // Takes the place of the scripted error for the same code, so the next search finds a release.
    script(first);
    choose(first);
    EXPECT_EQ(model.selection()->onlineErrors(), "") << "failed catalogues are named only when nothing was found";
    EXPECT_FALSE(model.selection()->noMatch());
}

TEST_F(BatchScanModelTest, TheMediumChangesOnlyWhileReady)
{
    QSignalSpy phases(&model, &BatchScanModel::phaseChanged);
    model.setMedia("cd");
    EXPECT_EQ(model.media(), "cd");
    // A change made while ready is also stored, once; the refused change below leaves both the
    // medium and the stored value alone.
    EXPECT_EQ(savedMedia, QStringList{"cd"});

    script(first);
    choose(first);
    EXPECT_GE(phases.count(), 2) << "working, then choose";
    model.setMedia("vinyl");
    EXPECT_EQ(model.media(), "cd");
    EXPECT_EQ(savedMedia, QStringList{"cd"});
    model.setMedia("cassette-ish");
    EXPECT_EQ(model.media(), "cd");
}

// The cover photo: the front, the question for the back, the back with its own title, then both
// analysed; a camera that fails is reported, never thrown.
TEST_F(BatchScanModelTest, CoverPhotosAskForTheBackAndFailuresAreReported)
{
    QSignalSpy asked(&model, &BatchScanModel::backCoverAsked);
    QSignalSpy failed(&model, &BatchScanModel::failed);
    const QString front = photo("front.jpg", 1);
    const QString back = photo("back.jpg", 2);
    // Two shots in the order they are asked for, first the front and then the back.
    capture->shots = {CoverPhotos{true, {front}}, CoverPhotos{true, {back}}};

    model.photo();
    ASSERT_TRUE(waitFor([&] { return asked.count() == 1; }));
    // The question carries the path of the front photo, so the page can show it while asking.
    EXPECT_EQ(asked.at(0).at(0).toString(), front);
    EXPECT_EQ(model.phase(), "ready") << "nothing is analysed before the answer";
    model.answerBackCover(true);
    ASSERT_TRUE(waitFor([&] { return model.phase() == "choose"; }));
    // The front is taken without a title of its own, the back with one that tells the user what to
    // photograph.
    EXPECT_EQ(capture->titles, (QStringList{"-", "Photograph back cover"}));
    // Both photos are optional, and the checks below dereference the front one.
    ASSERT_TRUE(state().photo && state().backPhoto);
    EXPECT_TRUE(state().photo->cropped);
    EXPECT_EQ(model.selection()->photoPath(), state().photo->path);
    model.skip();

    // No picture: nothing happens.
    model.photo();
    ASSERT_TRUE(waitFor([&] { return capture->titles.size() == 3; }));
    // Gives the event loop a moment to deliver a question or phase change that should not come;
    // there is no signal to wait for when nothing happens.
    QTest::qWait(20);
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(model.phase(), "ready");

    capture->failing = true;
    model.photo();
    ASSERT_TRUE(waitFor([&] { return failed.count() == 1; }));
    // The message is the text of the exception thrown by the capture, passed on through the
    // signal.
    EXPECT_EQ(failed.at(0).at(0).toString(), "The camera is busy");
}
