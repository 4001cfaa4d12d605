// The plan screen's chips and overflow groups as lists: they change in place as the user chooses.
#include "features/sorting/shelving_plan_model.h"

#include "data/repositories/sorting_snapshot.h"
#include "domain/sorting/sorting_fixtures.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

SortableCopy rockLp(const QString &artist)
{
    SortableCopy copy = test::copyOf(artist, artist, 2000, {"Rock"});
    copy.format = ReleaseFormat::lp;
    copy.mediaType = mediaTypeOf(ReleaseFormat::lp);
    copy.discCount = defaultDiscCount(ReleaseFormat::lp);
    return copy;
}

// Three rock LPs for a rock LP compartment with room for one: one overflow group.
std::shared_ptr<const SortingSnapshot> crowdedShelf()
{
    auto snapshot = std::make_shared<SortingSnapshot>();
    snapshot->config = test::config();
    snapshot->copies = {rockLp("Adams"), rockLp("Beck"), rockLp("Cash")};
    const PlacementRule rule{"rock", SortMedium::lp, {"A"}};
    snapshot->rules.insert(rule.key(), rule);
    snapshot->compartmentSlots = {CompartmentSlot{"A", "Hall · A", 1, {}}};
    return snapshot;
}

QStringList chosenMedia(const RecordListModel &media)
{
    QStringList chosen;
    for (const QVariantMap &chip : media.rows())
        if (chip.value("chosen").toBool())
            chosen.append(chip.value("medium").toString());
    return chosen;
}

} // namespace

TEST(ShelvingPlanModel, MediumChipsAndOverflowChoicesChangeTheirRowsInPlace)
{
    ShelvingPlanModel model;
    QAbstractItemModelTester mediaTester(model.media(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester overflowTester(model.overflow(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto snapshot = crowdedShelf();
    model.showSnapshot(snapshot, std::shared_ptr<const SortingEngine>(snapshot->engine()));
    model.setFullMode(true);

    ASSERT_EQ(model.media()->count(), 3);
    const QStringList chosenAtFirst = chosenMedia(*model.media());
    ASSERT_EQ(model.overflow()->count(), 1);
    const QString key = model.overflow()->valueAt(0, "key").toString();
    EXPECT_EQ(model.overflow()->value(key, "choice").toString(), QString());

    QSignalSpy mediaResets(model.media(), &QAbstractItemModel::modelReset);
    QSignalSpy overflowResets(model.overflow(), &QAbstractItemModel::modelReset);
    model.choose(key, QStringLiteral("leave"));
    EXPECT_EQ(model.overflow()->value(key, "choice").toString(), QStringLiteral("leave"));
    model.choose(key, QStringLiteral("overfill"));
    EXPECT_EQ(model.overflow()->value(key, "choice").toString(), QStringLiteral("overfill"));
    EXPECT_EQ(overflowResets.size(), 0) << "the group's card stays while its choice changes";

    ASSERT_EQ(chosenAtFirst, QStringList({"lp", "ep", "cd"}));
    model.toggleMedium(QStringLiteral("cd"));
    EXPECT_EQ(chosenMedia(*model.media()), QStringList({"lp", "ep"}));
    model.toggleMedium(QStringLiteral("cd"));
    EXPECT_EQ(chosenMedia(*model.media()), chosenAtFirst);
    EXPECT_EQ(mediaResets.size(), 0);
}
