#pragma once

#include <QString>

namespace quorvale {

// How this build reaches its users; it decides between tips and the donation link.
enum class DistributionChannel { Store, Direct, Dev };

// Trimmed and lower-cased before matching; anything unknown is a developer build.
DistributionChannel parseDistributionChannel(const QString &text);
QString distributionChannelName(DistributionChannel channel);
// "DistributionChannel.direct"
QString describe(DistributionChannel channel);
// The channel this build was made for.
DistributionChannel buildDistributionChannel();

} // namespace quorvale
