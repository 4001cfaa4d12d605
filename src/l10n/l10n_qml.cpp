#include "l10n/generated/l10n_qml.h"

#include "l10n/l10n_lookup.h"
#include "l10n/l10n_notifier.h"

#include <QtMath>

#include <cmath>
#include <limits>

namespace quorvale {

namespace l10n_detail {

qint64 roundedArg(double value)
{
    // QML hands over whatever the expression gave; a missing or non-numeric value reads as 0, and
    // values beyond the 64-bit range saturate instead of overflowing the conversion.
    if (!std::isfinite(value))
        return 0;
    constexpr double kLimit = 9.2e18;
    if (value >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (value <= -kLimit)
        return std::numeric_limits<qint64>::min();
    return qRound64(value);
}

}  // namespace l10n_detail

L10nQml::L10nQml(QObject *parent) : QObject(parent), m_messages(new L10nMessages(this))
{
    connect(L10nNotifier::instance(), &L10nNotifier::languageChanged, this, &L10nQml::languageChanged);
}

L10nQml *L10nQml::create(QQmlEngine *, QJSEngine *)
{
    return new L10nQml;
}

QString L10nQml::localeName() const
{
    return currentL10n().localeName();
}

L10nMessages *L10nQml::msg() const
{
    return m_messages;
}

}  // namespace quorvale
