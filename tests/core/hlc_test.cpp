#include "core/format_exception.h"
#include "core/hlc.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// A clock whose wall time the test sets; `last` is brought to a given stamp through receive.
struct ManualClock {
    qint64 wall = 0;
    HlcClock clock{QStringLiteral("own"), [this] { return wall; }};

    void setLast(qint64 millis, int counter)
    {
        const qint64 saved = wall;
        wall = 0;
        clock.receive(Hlc(millis, counter - 1, QStringLiteral("seed")));
        wall = saved;
        ASSERT_EQ(clock.last(), Hlc(millis, counter, QStringLiteral("own")));
    }
};

TEST(Hlc, TextFormRoundTrips)
{
    EXPECT_EQ(Hlc(5, 3, "N").pack(), "000000000000005-00003-N");
    EXPECT_EQ(Hlc(5, 0, "ab-cd").toString(), "000000000000005-00000-ab-cd");
    for (const Hlc &stamp : {Hlc(5, 0, "ab-cd"), Hlc(1700000000123, 99999, "0123456789abcdef"), Hlc(0, 0, "")})
        EXPECT_EQ(Hlc::parse(stamp.pack()), stamp) << stamp.pack().toStdString();
}

TEST(Hlc, ParseAcceptsOnlyTheTextForm)
{
    EXPECT_EQ(Hlc::parse(u"12-3-"), Hlc(12, 3, ""));
    EXPECT_EQ(Hlc::parse(u"12-3--x-"), Hlc(12, 3, "-x-"));
    const QString refused[] = {
        "-1-2-x", "12", "12-3", "", "-",
        "12--x",                        // empty counter
        "a1-2-x", "1-2b-x", "+1-2-x", " 1-2-x", "1- 2-x",
        "1-100000-x",                   // counter wider than its five digits
        "1000000000000000-0-x",         // millis wider than its fifteen digits
        "999999999999999-0-x",          // fifteen nines: the next carry could not be written
        "99999999999999999999-0-x",
    };
    for (const QString &text : refused) {
        try {
            Hlc::parse(text);
            ADD_FAILURE() << "accepted " << text.toStdString();
        } catch (const FormatException &e) {
            EXPECT_EQ(e.message(), "Invalid HLC");
            EXPECT_EQ(e.source(), text);
        }
        EXPECT_EQ(Hlc::tryParse(text), std::nullopt) << text.toStdString();
    }
    // Unpadded numbers are read by value; the largest accepted millisecond still carries.
    EXPECT_EQ(Hlc::parse(u"1700000000000-7-n"), Hlc(1700000000000, 7, "n"));
    EXPECT_EQ(Hlc::tryParse(u"999999999999998-99999-n"), Hlc(999999999999998, 99999, "n"));
}

TEST(Hlc, OrdersByMillisCounterThenNode)
{
    const Hlc ordered[] = {Hlc(1, 9, "z"), Hlc(2, 0, "z"), Hlc(2, 1, "a"), Hlc(2, 1, "b"), Hlc(2, 1, "ba")};
    for (std::size_t k = 1; k < std::size(ordered); ++k) {
        EXPECT_LT(ordered[k - 1], ordered[k]);
        EXPECT_LT(ordered[k - 1].compareTo(ordered[k]), 0);
        EXPECT_LT(ordered[k - 1].pack(), ordered[k].pack()); // text order agrees
    }
    EXPECT_EQ(Hlc(2, 1, "a").compareTo(Hlc(2, 1, "a")), 0);
    EXPECT_EQ(qHash(Hlc(2, 1, "a")), qHash(Hlc(2, 1, "a")));
    EXPECT_NE(Hlc(2, 1, "a"), Hlc(2, 1, "b"));
}

TEST(HlcClock, NowFollowsWallClockAndCounts)
{
    struct Case {
        qint64 wall, lastMillis;
        int lastCounter;
        Hlc expected;
    };
    const Case cases[] = {
        {1000, 900, 7, Hlc(1000, 0, "own")},
        {1000, 1000, 4, Hlc(1000, 5, "own")},
        {1000, 1000, 99999, Hlc(1001, 0, "own")}, // counter carries into millis
        {500, 1000, 4, Hlc(1000, 5, "own")},     // wall clock set back
    };
    for (const Case &c : cases) {
        ManualClock m;
        m.setLast(c.lastMillis, c.lastCounter);
        m.wall = c.wall;
        EXPECT_EQ(m.clock.now(), c.expected);
        EXPECT_EQ(m.clock.last(), c.expected);
    }
}

TEST(HlcClock, ReceiveAheadBehindAndEqual)
{
    struct Case {
        qint64 wall, lastMillis;
        int lastCounter;
        Hlc remote, expected;
    };
    const Case cases[] = {
        {1000, 1000, 9, Hlc(1200, 3, "other"), Hlc(1200, 4, "own")},  // remote ahead
        {1000, 1200, 9, Hlc(1200, 3, "other"), Hlc(1200, 10, "own")}, // equal millis: larger counter
        {1000, 1200, 2, Hlc(1200, 3, "other"), Hlc(1200, 4, "own")},
        {1500, 1200, 9, Hlc(1200, 3, "other"), Hlc(1500, 0, "own")},   // wall clock ahead of both
        {1000, 1300, 5, Hlc(1200, 3, "other"), Hlc(1300, 6, "own")},   // remote behind
        {1000, 1000, 1, Hlc(1000, 99999, "other"), Hlc(1001, 0, "own")},
    };
    for (const Case &c : cases) {
        ManualClock m;
        m.setLast(c.lastMillis, c.lastCounter);
        m.wall = c.wall;
        m.clock.receive(c.remote);
        EXPECT_EQ(m.clock.last(), c.expected) << c.remote.pack().toStdString();
    }
}

TEST(HlcClock, RestoreMakesLaterStampsNewerThanStoredOnes)
{
    ManualClock empty;
    empty.wall = 700;
    empty.clock.restore(QString());
    EXPECT_EQ(empty.clock.last(), Hlc(0, 0, "own"));
    EXPECT_EQ(empty.clock.now(), Hlc(700, 0, "own"));

    ManualClock m;
    m.wall = 500; // set back below the stored stamp
    m.clock.restore(Hlc(900, 12, "other").pack());
    EXPECT_GT(m.clock.now(), Hlc(900, 12, "other"));
    EXPECT_EQ(m.clock.last().node(), "own");
}

TEST(HlcClock, FailedParseLeavesClockUnchanged)
{
    ManualClock m;
    m.setLast(1000, 4);
    const Hlc before = m.clock.last();
    EXPECT_THROW(m.clock.restore(u"12-3"), FormatException);
    EXPECT_EQ(m.clock.last(), before);
}

TEST(HlcClock, SystemClockByDefault)
{
    HlcClock clock(QStringLiteral("dev"));
    const Hlc first = clock.now();
    EXPECT_GT(first.millis(), 1'600'000'000'000);
    EXPECT_LT(first, clock.now());
}

} // namespace
