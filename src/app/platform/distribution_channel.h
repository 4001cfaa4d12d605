#pragma once

#include <QString>

namespace quorvale {

class AppLocalizations;

// How this build reaches its users; it decides between tips and the donation link.
enum class DistributionChannel { Store, Direct, Dev };

// Trimmed and lower-cased before matching; anything unknown is a developer build.
DistributionChannel parseDistributionChannel(const QString &text);
QString distributionChannelName(DistributionChannel channel);
// "DistributionChannel.direct"
QString describe(DistributionChannel channel);
// The channel's name as the about entry and the feedback mail show it, in the catalogue's words.
QString distributionChannelLabel(DistributionChannel channel, const AppLocalizations &l10n);
// The channel this build was made for.
DistributionChannel buildDistributionChannel();

} // namespace quorvale
