/*
 * Turns a tip outcome into text through a table that must keep the enum's order, and supplies the
 * jar whose purchases always fail.
 */
#include "services/tips/tip_jar.h"

#include <array>

namespace quorvale {

QString describe(TipOutcome outcome)
{
    static constexpr std::array<const char *, 4> names{"thanks", "cancelled", "pending", "failed"};
    return QStringLiteral("TipOutcome.") + QLatin1String(names[static_cast<size_t>(outcome)]);
}

QCoro::Task<QList<TipProduct>> NoTipJar::products()
{
    co_return QList<TipProduct>{};
}

QCoro::Task<TipOutcome> NoTipJar::buy(TipProduct)
{
    co_return TipOutcome::Failed;
}

} // namespace quorvale
