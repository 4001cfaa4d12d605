#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace quorvale {

// The formats every screen shares. Each takes the locale name (or the date pattern) of the current
// message catalogue explicitly; `Formats` (formats_object.h) supplies them from the catalogue.

// "–" without an amount; else the amount in whole units in the locale's currency format, with the
// currency's short symbol ("EUR" when no currency is given).
[[nodiscard]] QString formatPrice(std::optional<double> amount, const QString &currency, const QString &localeName);

// The short symbol the locale-aware number formatting gives a currency code; the code itself
// when no locale knows one.
[[nodiscard]] QString currencySymbol(const QString &currencyCode, const QString &localeName);

// "–" for none and for 0; else the local date of the instant in the catalogue's date pattern.
[[nodiscard]] QString formatDate(std::optional<qint64> msSinceEpoch, const QString &datePattern);

// Empty for none; "m:ss" under an hour, else "h:mm:ss".
[[nodiscard]] QString formatDuration(std::optional<qint64> seconds);

// How long ago an instant was, in the unit the relative-time text uses.
struct RelativeAge {
    enum class Kind { Never, JustNow, MinutesAgo, HoursAgo, Date };
    Kind kind = Kind::Never;
    qint64 count = 0; // minutes or hours for MinutesAgo / HoursAgo

    bool operator==(const RelativeAge &) const = default;
};
[[nodiscard]] RelativeAge relativeAge(const std::optional<QDateTime> &time, const QDateTime &now);

// The three confidence grades of a match score.
enum class Confidence { Low, Medium, High };
[[nodiscard]] Confidence confidenceOf(double score);

} // namespace quorvale
