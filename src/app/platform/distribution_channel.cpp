/*
 * Translates a distribution channel to and from its short name and gives its label for the
 * interface. The build's own channel comes from the text in BuildInfo through the same parser.
 */
#include "app/platform/distribution_channel.h"

#include "core/build_info.h"
#include "l10n/app_localizations.h"

#include <array>

namespace quorvale {
namespace {
// The order must be that of the enumerators, since both conversions use the index as the enum
// value: " Direct " becomes "direct", found at index 1, which is DistributionChannel::Direct.
constexpr std::array<const char *, 3> names{"store", "direct", "dev"};
}

DistributionChannel parseDistributionChannel(const QString &text)
{
    const QString wanted = text.trimmed().toLower();
    for (size_t i = 0; i < names.size(); ++i)
        if (wanted == QLatin1String(names[i]))
            return static_cast<DistributionChannel>(i);
    return DistributionChannel::Dev;
}

QString distributionChannelName(DistributionChannel channel)
{
    return QString::fromLatin1(names[static_cast<size_t>(channel)]);
}

QString describe(DistributionChannel channel)
{
    return QStringLiteral("DistributionChannel.") + distributionChannelName(channel);
}

DistributionChannel buildDistributionChannel()
{
    return parseDistributionChannel(BuildInfo::distributionChannel);
}

QString distributionChannelLabel(DistributionChannel channel, const AppLocalizations &l10n)
{
    switch (channel) {
    case DistributionChannel::Store:
        return QStringLiteral("Mac App Store");
    case DistributionChannel::Direct:
        return l10n.appChannelDirect();
    case DistributionChannel::Dev:
        // Leaves the switch for the developer label below.
        break;
    }
    return l10n.appChannelDev();
}

} // namespace quorvale
