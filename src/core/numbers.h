#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace quorvale {

// The whole part of a real number (cut toward zero) as a 64-bit integer; nothing when it is not
// finite or no 64-bit integer holds it.
std::optional<qint64> truncatedInteger(double value);

// A plain decimal number: optional minus, digits with at most one point, at least one digit
// ("5.", ".5", "-3" read; "", ".", "1.2.3", "1e5" do not).
std::optional<double> readDecimalNumber(QStringView text);

// A number as people type prices in any interface language: decimal comma or point, grouping marks,
// apostrophes, currency signs and blanks. A locale name ("de", "en", ...) tells whether a lone
// separator followed by three digits is that locale's grouping mark; an empty name means none.
std::optional<double> parseDecimal(const QString &text, const QString &localeName = QString());

// The number for an input field of the locale: its decimal sign, up to three fraction digits,
// no grouping.
QString formatDecimalInput(const QString &localeName, double value);

} // namespace quorvale
