#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace quorvale {

class AppLocalizations;

// The formats every screen shares. The pure forms take the locale name or the date pattern
// explicitly; the short forms use the current message catalogue (`currentL10n`), so they need no
// view. QML reaches them through the singleton `Formats` (formats_qml.h).

// "–" without an amount; else the amount in whole units in the locale's currency format, with the
// currency's short symbol ("EUR" when no currency is given).
[[nodiscard]] QString formatPrice(std::optional<double> amount, const QString &currency, const QString &localeName);

[[nodiscard]] QString formatPrice(std::optional<double> amount, const QString &currency = {});

// The number typed into a price field, read in the current interface locale; none without one.
[[nodiscard]] std::optional<double> parsePriceInput(const QString &text);
// A stored price as the text of an input field (the locale's decimal sign, no grouping).
[[nodiscard]] QString priceInputText(std::optional<double> price);

// The short symbol the locale-aware number formatting gives a currency code; the code itself
// when no locale knows one.
[[nodiscard]] QString currencySymbol(const QString &currencyCode, const QString &localeName);

// "–" for none and for 0; else the local date of the instant in the catalogue's date pattern.
[[nodiscard]] QString formatDate(std::optional<qint64> msSinceEpoch, const QString &datePattern);
[[nodiscard]] QString formatDate(std::optional<qint64> msSinceEpoch);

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
// "never", "just now", "5 min ago", "3 h ago" or the date, in the catalogue's words.
[[nodiscard]] QString relativeTime(const std::optional<QDateTime> &time, const QDateTime &now, const AppLocalizations &l10n);
[[nodiscard]] QString relativeTime(const std::optional<QDateTime> &time);

// The three confidence grades of a match score.
enum class Confidence { Low, Medium, High };
[[nodiscard]] Confidence confidenceOf(double score);
[[nodiscard]] QString confidenceLabel(double score, const AppLocalizations &l10n);
[[nodiscard]] QString confidenceLabel(double score);

} // namespace quorvale
