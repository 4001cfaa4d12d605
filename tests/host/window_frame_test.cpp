#include "host/window_frame.h"

#include <gtest/gtest.h>

using quorvale::host::computeWindowFrame;
using quorvale::host::routeArguments;

TEST(WindowFrame, CapsEachSideAndCentres)
{
    struct Case {
        QRectF available;
        QRectF expected;
    };
    const Case cases[] = {
        // A laptop screen below the caps in both directions: 80 points smaller, centred.
        {{0, 25, 1440, 875}, {40, 65, 1360, 795}},
        // A large screen: both caps apply; the half point stays.
        {{0, 0, 2560, 1415}, {600, 267.5, 1360, 880}},
        // Exactly at the thresholds 1440 and 960: the caps are reached, nothing more.
        {{0, 0, 1440, 960}, {40, 40, 1360, 880}},
        // Width and height capped separately.
        {{0, 0, 1439, 2000}, {40, 560, 1359, 880}},
        {{0, 0, 3000, 959}, {820, 40, 1360, 879}},
        // A 1920 x 1080 screen without panels.
        {{0, 0, 1920, 1080}, {280, 100, 1360, 880}},
        // A second screen to the right of the first keeps its own origin.
        {{1920, 0, 1920, 1080}, {2200, 100, 1360, 880}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(computeWindowFrame(c.available), c.expected)
            << c.available.width() << "x" << c.available.height();
}

TEST(RouteArguments, KeepsOnlyRouteArgumentsInOrder)
{
    struct Case {
        QStringList argv;
        QStringList expected;
    };
    const Case cases[] = {
        {{"/usr/bin/quorvale", "--route=/help", "-v", "--route=/shelves", "--route"},
         {"--route=/help", "--route=/shelves"}},
        // The first argument is the program, whatever it holds.
        {{"--route=/first", "--route=/second"}, {"--route=/second"}},
        {{"quorvale"}, {}},
        {{}, {}},
        // Whole arguments, with what follows the equals sign untouched; a prefix of the word is not enough.
        {{"q", "--route=/album/1?x=a b", "--routes=/x", "x--route=/y", "--route="},
         {"--route=/album/1?x=a b", "--route="}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(routeArguments(c.argv), c.expected) << c.argv.join(' ').toStdString();
}
