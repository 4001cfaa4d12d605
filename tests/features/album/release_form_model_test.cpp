// The release form's lists on a started application's providers: the formats of the chosen
// medium, the photos of a new entry and the copies of a stored one, each known by its key through
// changes and checked by the model tester while it changes.
#include "features/collection/collection_model_fixture.h"

#include "domain/enumerations.h"
#include "features/album/release_form_model.h"
#include "l10n/l10n_lookup.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace quorvale;
using namespace quorvale::test;

namespace {

using Tester = QAbstractItemModelTester;

// The form model is driven through its public calls while its three list models are watched for
// rows that keep their key. Loading and saving finish later on the event loop, so a test sets the
// providers and its arguments or edition id, waits for the state "ready" and the expected row
// count, and only then looks at rows. The fixture holds the model, one tester for each list and
// the language, which is switched to English for the test and put back afterwards.
struct ReleaseFormModelTest : CollectionModelFixture {
    // Member initialisers run before the constructor body, so this still reads the language from
    // before the switch to English.
    QString previousLanguage = currentL10n().localeName();
    ReleaseFormModel model;
    // The testers take pointers to the model's lists, so they are declared after the model and
    // destroyed before it. Fatal ends the program at the first inconsistent change, close to the
    // call that caused it.
    Tester formatsTester{model.formatChoices(), Tester::FailureReportingMode::Fatal};
    Tester photosTester{model.images(), Tester::FailureReportingMode::Fatal};
    Tester copiesTester{model.copies(), Tester::FailureReportingMode::Fatal};

    ReleaseFormModelTest() { setCurrentL10n(lookupAppLocalizations(QStringLiteral("en"))); }
    ~ReleaseFormModelTest() override { setCurrentL10n(lookupAppLocalizations(previousLanguage)); }

    // Runs the event loop for up to 10 seconds so that pending results can arrive. ASSERT_TRUE
    // needs a function returning void and leaves only this helper, so the caller carries on after
    // a timeout.
    static void waitFor(const std::function<bool()> &condition)
    {
        ASSERT_TRUE(QTest::qWaitFor(condition, 10000));
    }
    static StoredImage image(const QString &hash, ImageKind kind)
    {
        StoredImage stored;
        stored.hash = hash;
        stored.kind = kind;
        return stored;
    }
    QStringList formatValues()
    {
        QStringList values;
        for (int row = 0; row < model.formatChoices()->count(); ++row)
            values.append(model.formatChoices()->get(row).value<ChoiceRow>().value);
        return values;
    }
    // The expected names come from the domain's own list, so a new format needs no change here.
    static QStringList formatNames(MediaType media)
    {
        QStringList names;
        for (ReleaseFormat format : releaseFormatsForMedia(media))
            names.append(enumName(format));
        return names;
    }
};

TEST_F(ReleaseFormModelTest, PhotosAreRemovedByTheirHashAndFormatsFollowTheMedium)
{
    const QString front(64, QLatin1Char('a'));
    const QString back(64, QLatin1Char('b'));
    model.setArgs(QVariant::fromValue(ReleaseFormArgs{std::nullopt, {image(front, ImageKind::front), image(back, ImageKind::back)}}));
    model.setProviders(&providers);
    waitFor([this] { return model.state() == "ready" && model.images()->count() == 2; });
    EXPECT_EQ(model.images()->record(back)->kind, "back");

    // A key that is not in the list changes nothing.
    model.removePhoto(QStringLiteral("no-such-photo"));
    EXPECT_EQ(model.images()->count(), 2);
    model.removePhoto(front);
    EXPECT_EQ(model.images()->count(), 1);
    EXPECT_EQ(model.images()->rowOf(front), -1);
    // The remaining photo moves up to row 0 but stays a back; it does not take over the kind of
    // the removed front.
    EXPECT_EQ(model.images()->rowOf(back), 0);
    EXPECT_EQ(model.images()->record(back)->kind, "back");

    // Going to vinyl and back replaces the formats in both directions while the tester watches.
    // The chosen format and its index have to agree after each step.
    for (const MediaType media : {MediaType::cd, MediaType::vinyl, MediaType::cd}) {
        model.chooseMedium(enumName(media));
        EXPECT_EQ(formatValues(), formatNames(media));
        EXPECT_EQ(model.formatChoices()->rowOf(model.format()), model.formatIndex());
    }
    // Typing into a field keeps the choices and their rows.
    QSignalSpy resets(model.formatChoices(), &QAbstractItemModel::modelReset);
    model.setField(QStringLiteral("title"), QStringLiteral("Night Ferry"));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(formatValues(), formatNames(MediaType::cd));
}

TEST_F(ReleaseFormModelTest, CopiesAreEditedAndDeletedByTheirIdWhileTheLastOneStays)
{
    const AddedCopy first = add("Night Ferry", {"Harbour"}, 1975);
    // Passing the first copy's edition id puts both copies on one edition, which gives the form
    // two rows.
    const AddedCopy second = add("Night Ferry", {"Harbour"}, 1975, {}, first.editionId);
    model.setProviders(&providers);
    model.setEditionId(first.editionId);
    waitFor([this] { return model.state() == "ready" && model.copies()->count() == 2; });
    ASSERT_GE(model.copies()->rowOf(second.copyId), 0);
    EXPECT_TRUE(model.copyDraftOf(QStringLiteral("no-such-copy")).isEmpty());

    // The row is noted before the edit to show later that the copy was changed in place.
    const int secondRow = model.copies()->rowOf(second.copyId);
    QSignalSpy resets(model.copies(), &QAbstractItemModel::modelReset);
    QVariantMap draft = model.copyDraftOf(second.copyId);
    // The edit starts from the copy's whole draft and replaces one value, so the other fields go
    // back as they were.
    draft.insert(QStringLiteral("mediaCondition"), enumName(Condition::nearMint));
    model.updateCopy(second.copyId, draft);
    // Saving is asynchronous, so the new grade showing up in the row's facts is the sign that it
    // is done. The record is read on every try, so the row must not vanish in between.
    waitFor([&] { return model.copies()->record(second.copyId)->facts.contains(QStringLiteral("NM")); });
    EXPECT_EQ(model.copies()->rowOf(second.copyId), secondRow);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(model.copyDraftOf(second.copyId).value("mediaCondition").toString(), enumName(Condition::nearMint));

    // Unknown ids are sent before the real deletion; the counts and rows below show that they
    // touched neither copy.
    model.updateCopy(QStringLiteral("no-such-copy"), draft);
    model.deleteCopy(QStringLiteral("no-such-copy"));
    model.deleteCopy(second.copyId);
    waitFor([&] { return model.copies()->count() == 1; });
    EXPECT_EQ(model.copies()->rowOf(first.copyId), 0);
    EXPECT_EQ(model.copies()->rowOf(second.copyId), -1);

    model.deleteCopy(first.copyId);
    // A refused deletion gives no change to wait for, so a fixed pause leaves time for a wrong one
    // to show.
    QTest::qWait(100);
    EXPECT_EQ(model.copies()->count(), 1);
    // The repository is asked as well, because the list alone could still show a copy that is gone
    // from storage.
    EXPECT_EQ(await(repository->getEditionDetail(first.editionId))->copies.size(), 1);
}

} // namespace
