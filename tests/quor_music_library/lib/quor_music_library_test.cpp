#include "channel/method_channel.h"
#include "channel/plugin_registry.h"
#include "core/format_exception.h"
#include "quor_music_library/lib/quor_music_library.h"

#include "support/await.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quorvale;
using test::await;

namespace {

// A host plugin that answers every call with one fixed value and remembers the calls.
class QuorMusicLibraryTest : public ::testing::Test {
protected:
    // The handlers capture the fixture, and the registry outlives it. One left behind would point
    // to a destroyed fixture and would also answer AccessAnswers, which starts by expecting no
    // plugin.
    void TearDown() override { PluginRegistry::instance().clear(); }

    void answerWith(QVariant answer)
    {
        // The channel object is a temporary; the handler stays in force after it is gone, and a
        // later answerWith replaces it.
        HostChannel(QuorMusicLibrary::kChannel)
            .setMethodCallHandler([this, answer](const MethodCall &call, std::shared_ptr<MethodReply> reply) {
                // Recorded before the reply, so the call is already in the list when the awaiting
                // test goes on.
                calls.append(call);
                reply->success(answer);
            });
    }

    // Grows over the whole test, also across several answerWith calls, which is why the tests look
    // at last() or skip a known number of entries.
    QList<MethodCall> calls;
};

} // namespace

TEST_F(QuorMusicLibraryTest, AccessAnswers)
{
    // No plugin at all.
    EXPECT_EQ(await(QuorMusicLibrary::status()), MusicLibraryAccess::unsupported);
    EXPECT_EQ(await(QuorMusicLibrary::requestAccess()), MusicLibraryAccess::unsupported);

    // The texts are matched exactly: "Authorized" with a capital, a null and a number give
    // unsupported instead of an exception.
    const struct {
        QVariant answer;
        MusicLibraryAccess access;
    } cases[] = {
        {"authorized", MusicLibraryAccess::authorized},
        {"denied", MusicLibraryAccess::denied},
        {"restricted", MusicLibraryAccess::restricted},
        {"notDetermined", MusicLibraryAccess::notDetermined},
        {"Authorized", MusicLibraryAccess::unsupported},
        {QVariant(), MusicLibraryAccess::unsupported},
        {1, MusicLibraryAccess::unsupported},
    };
    for (const auto &c : cases) {
        answerWith(c.answer);
        EXPECT_EQ(await(QuorMusicLibrary::status()), c.access) << c.answer.toString().toStdString();
    }
    EXPECT_EQ(calls.last().method, "status");

    // This handler takes the place of the recording one. An error from a plugin that is there must
    // reach the caller; it is not turned into unsupported as a missing plugin is.
    HostChannel(QuorMusicLibrary::kChannel).setMethodCallHandler([](const MethodCall &, std::shared_ptr<MethodReply> reply) {
        reply->error("io", "kaputt");
    });
    EXPECT_THROW(await(QuorMusicLibrary::requestAccess()), PlatformException);
}

TEST_F(QuorMusicLibraryTest, ListingAnswersAreRead)
{
    // A null answer counts as an empty list, not as a malformed one.
    answerWith(QVariant());
    EXPECT_TRUE(await(QuorMusicLibrary::albums()).isEmpty());
    EXPECT_TRUE(await(QuorMusicLibrary::tracks("7")).isEmpty());
    EXPECT_EQ(calls.last().arguments, (QVariantMap{{"albumId", "7"}}));

    // The second map holds just a numeric id: 99 becomes the text "99", and the absent title and
    // artist become empty texts.
    answerWith(QVariantList{QVariantMap{{"id", "12"}, {"title", "Blue"}, {"artist", "Joni Mitchell"}, {"year", 1971},
                                        {"trackCount", 10}},
                            QVariantMap{{"id", qint64(99)}}});
    EXPECT_EQ(await(QuorMusicLibrary::albums()),
              (QList<LibraryAlbum>{{"12", "Blue", "Joni Mitchell"}, {"99", "", ""}}));

    const struct {
        const char *name;
        QVariantMap map;
        std::optional<LibraryTrack> track; // none: the answer is unusable
    } cases[] = {
        {"full", {{"id", "1"}, {"title", "A Case of You"}, {"number", 4}, {"disc", 1}, {"durationMs", qint64(260000)},
                  {"playable", false}},
         LibraryTrack{"1", "A Case of You", 4, 1, 260000, false}},
        {"no playable flag", {{"id", "2"}}, LibraryTrack{"2", "", std::nullopt, std::nullopt, std::nullopt, true}},
        {"null number", {{"id", "3"}, {"number", QVariant()}, {"playable", QVariant()}},
         LibraryTrack{"3", "", std::nullopt, std::nullopt, std::nullopt, true}},
        {"real numbers are cut", {{"id", "4"}, {"number", 3.9}, {"durationMs", 1500.5}},
         LibraryTrack{"4", "", 3, std::nullopt, 1500, true}},
        {"number as text", {{"id", "5"}, {"number", "3"}}, std::nullopt},
        {"title as number", {{"id", "6"}, {"title", 6}}, std::nullopt},
    };
    // A field of the wrong type fails the call, while an absent or null one falls back to its
    // default. So 3.9 is cut to 3, but the text "3" is not converted.
    for (const auto &c : cases) {
        answerWith(QVariantList{c.map});
        if (c.track) {
            EXPECT_EQ(await(QuorMusicLibrary::tracks("a")), QList<LibraryTrack>{*c.track}) << c.name;
        } else {
            EXPECT_THROW(await(QuorMusicLibrary::tracks("a")), FormatException) << c.name;
        }
    }
    answerWith(QVariantList{"not a map"});
    EXPECT_THROW(await(QuorMusicLibrary::albums()), FormatException);
}

TEST_F(QuorMusicLibraryTest, PlayAnswersAndSentArguments)
{
    const struct {
        QVariant answer;
        LibraryPlayback where;
    } cases[] = {
        {"musicApp", LibraryPlayback::musicApp},
        {"inApp", LibraryPlayback::inApp},
        // A request that a newer one replaced is answered with nothing.
        {QVariant(), LibraryPlayback::inApp},
    };
    for (const auto &c : cases) {
        answerWith(c.answer);
        EXPECT_EQ(await(QuorMusicLibrary::play("a1", "t1")), c.where);
    }
    // The arguments sent do not depend on the answer, so looking at the last of the three play
    // calls is enough.
    EXPECT_EQ(calls.last().arguments, (QVariantMap{{"albumId", "a1"}, {"trackId", "t1"}}));

    await(QuorMusicLibrary::open("a1"));
    await(QuorMusicLibrary::previewPlay("https://previews.test/1.m4a"));
    await(QuorMusicLibrary::previewStop());
    await(QuorMusicLibrary::stop());
    QStringList methods;
    // The loop above made three play calls, entries 0 to 2, so the rest starts at index 3. A call
    // without arguments gives an empty text here, hence the trailing space in "stop ".
    for (const MethodCall &call : calls.mid(3))
        methods << call.method + " " + call.arguments.values().value(0).toString();
    EXPECT_EQ(methods, QStringList({"open a1", "previewPlay https://previews.test/1.m4a", "previewStop ", "stop "}));
}

TEST_F(QuorMusicLibraryTest, HostEventsBecomeSignals)
{
    QuorMusicLibrary &events = QuorMusicLibrary::events();
    // The spies have to be attached before the host sends anything, as a signal emitted earlier is
    // not recorded.
    QSignalSpy playback(&events, &QuorMusicLibrary::playback);
    QSignalSpy completed(&events, &QuorMusicLibrary::previewCompleted);
    const HostChannel host(QuorMusicLibrary::kChannel);

    EXPECT_FALSE(await(host.invokeLibrary("playback", {{"trackId", "5"}, {"playing", true}})).isValid());
    await(host.invokeLibrary("playback", {}));
    // A numeric track id is dropped here, not turned into text as an album's id is, and a null
    // flag reads as false.
    await(host.invokeLibrary("playback", {{"trackId", 5}, {"playing", QVariant()}}));
    await(host.invokeLibrary("previewCompleted"));
    // An unknown event neither throws nor raises a signal; the counts below would show one.
    await(host.invokeLibrary("somethingElse"));

    ASSERT_EQ(playback.size(), 3);
    EXPECT_EQ(playback[0][0].toBool(), true);
    EXPECT_EQ(playback[0][1].value<std::optional<QString>>(), std::optional<QString>("5"));
    for (int i : {1, 2}) {
        EXPECT_EQ(playback[i][0].toBool(), false);
        EXPECT_EQ(playback[i][1].value<std::optional<QString>>(), std::nullopt);
    }
    EXPECT_EQ(completed.size(), 1);
}
