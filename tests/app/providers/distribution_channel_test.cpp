/*
 * Pins the channel of this build and the parsing of channel texts: blanks around a known name are
 * ignored, and an unknown one gives Dev.
 */
#include "app/platform/distribution_channel.h"

#include <gtest/gtest.h>

using namespace quorvale;

TEST(DistributionChannelTest, BuildChannelIsDirectAndUnknownTextsAreDev)
{
    EXPECT_EQ(buildDistributionChannel(), DistributionChannel::Direct);
    EXPECT_EQ(parseDistributionChannel(" Store "), DistributionChannel::Store);
    EXPECT_EQ(parseDistributionChannel("beta"), DistributionChannel::Dev);
    EXPECT_EQ(describe(DistributionChannel::Direct), "DistributionChannel.direct");
}
