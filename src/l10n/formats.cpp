/*
 * Turns prices, dates, durations, ages and match scores into display text. The forms that take a
 * locale name, pattern or catalogue do the work; the overloads without one fetch it from
 * currentL10n on each call, so their results follow a language switch. Choosing and wording are
 * split: relativeAge and confidenceOf pick a grade, and relativeTime and confidenceLabel fetch its
 * text from the catalogue. The only state that changes between calls is the symbol cache in
 * currencySymbol.
 */
#include "l10n/formats.h"

#include "core/numbers.h"
#include "l10n/l10n_lookup.h"

#include <QHash>
#include <QLocale>

#include <cmath>

namespace quorvale {
namespace {

// Stands for a missing price or date; formatDuration returns an empty text instead.
const QString noValue = QStringLiteral("\u2013");

// Qt's locale data knows each locale's own currency only, so a code's symbol is taken from the
// locales that use it: one of the interface language when there is one (its spelling, as "￥" in
// Japanese), otherwise the shortest any locale gives ("$" rather than "US$").
QString lookUpSymbol(const QString &code, QLocale::Language language)
{
    // Both candidates are gathered in one pass, since the interface language may have no locale
    // that uses the currency.
    QString shortest;
    QString ownLanguage;
    const auto all = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    for (const QLocale &locale : all) {
        if (locale.currencySymbol(QLocale::CurrencyIsoCode) != code)
            continue;
        const QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
        if (symbol.isEmpty())
            continue;
        // The strict comparison keeps the first symbol found when lengths are equal. A symbol from
        // the interface language wins at the end even if another language has a shorter one.
        if (locale.language() == language && (ownLanguage.isEmpty() || symbol.size() < ownLanguage.size()))
            ownLanguage = symbol;
        if (shortest.isEmpty() || symbol.size() < shortest.size())
            shortest = symbol;
    }
    if (!ownLanguage.isEmpty())
        return ownLanguage;
    // A code that no locale uses is shown as it was given.
    return shortest.isEmpty() ? code : shortest;
}

} // namespace

QString currencySymbol(const QString &currencyCode, const QString &localeName)
{
    // A miss walks all of Qt's locales, so each answer, including the fallback to the code itself,
    // is kept for the life of the process.
    static QHash<QString, QString> cache;
    const QLocale locale(localeName);
    // Only the language goes into the key because lookUpSymbol ignores the region: "de-AT" and
    // "de-DE" share one entry per currency.
    const QString key = QString::number(locale.language()) + QLatin1Char('/') + currencyCode;
    auto it = cache.constFind(key);
    if (it == cache.constEnd())
        it = cache.insert(key, lookUpSymbol(currencyCode, locale.language()));
    return *it;
}

QString formatPrice(std::optional<double> amount, const QString &currency, const QString &localeName)
{
    // NaN and infinities count as no amount.
    if (!amount || !std::isfinite(*amount))
        return noValue;
    const QString code = currency.isEmpty() ? QStringLiteral("EUR") : currency;
    const QLocale locale(localeName);
    // Zero decimals round to whole units, so 12.6 appears as 13. The symbol is passed explicitly
    // because the locale would otherwise insert that of its own currency.
    return locale.toCurrencyString(*amount, currencySymbol(code, localeName), 0);
}

QString formatPrice(std::optional<double> amount, const QString &currency)
{
    return formatPrice(amount, currency, currentL10n().localeName());
}

std::optional<double> parsePriceInput(const QString &text)
{
    // The locale comes from the same place as in priceInputText, so writing and reading a field
    // agree as long as the language is not switched in between.
    return parseDecimal(text, currentL10n().localeName());
}

QString priceInputText(std::optional<double> price)
{
    return price ? formatDecimalInput(currentL10n().localeName(), *price) : QString();
}

QString formatDate(std::optional<qint64> msSinceEpoch)
{
    return formatDate(msSinceEpoch, currentL10n().datePattern());
}

QString formatDate(std::optional<qint64> msSinceEpoch, const QString &datePattern)
{
    // Zero means unset, so the epoch instant itself cannot be displayed.
    if (!msSinceEpoch || *msSinceEpoch == 0)
        return noValue;
    // The conversion uses the system's time zone, so the day can differ from the UTC day of the
    // same instant.
    return QDateTime::fromMSecsSinceEpoch(*msSinceEpoch).date().toString(datePattern);
}

QString formatDuration(std::optional<qint64> seconds)
{
    if (!seconds)
        return {};
    const qint64 total = *seconds;
    // For 3725 seconds this gives 1 hour, 2 minutes and 5 seconds, shown as "1:02:05"; 65 seconds
    // become "1:05".
    const qint64 hours = total / 3600;
    const qint64 minutes = total % 3600 / 60;
    const QString secs = QStringLiteral("%1").arg(total % 60, 2, 10, QLatin1Char('0'));
    // Minutes are padded to two digits only when hours stand before them.
    if (hours == 0)
        return QStringLiteral("%1:%2").arg(minutes).arg(secs);
    return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(secs);
}

RelativeAge relativeAge(const std::optional<QDateTime> &time, const QDateTime &now)
{
    if (!time)
        return {RelativeAge::Kind::Never, 0};
    const qint64 seconds = time->secsTo(now);
    // A time later than now gives a negative difference and therefore also counts as just now.
    if (seconds < 60)
        return {RelativeAge::Kind::JustNow, 0};
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return {RelativeAge::Kind::MinutesAgo, minutes};
    const qint64 hours = minutes / 60;
    // Units are cut off, not rounded: 23 h 59 min is still 23 hours, and from 24 full hours on the
    // date takes over.
    if (hours > 23)
        return {RelativeAge::Kind::Date, 0};
    return {RelativeAge::Kind::HoursAgo, hours};
}

QString relativeTime(const std::optional<QDateTime> &time, const QDateTime &now, const AppLocalizations &l10n)
{
    const RelativeAge age = relativeAge(time, now);
    switch (age.kind) {
    case RelativeAge::Kind::Never:
        return l10n.timeNever();
    case RelativeAge::Kind::JustNow:
        return l10n.timeJustNow();
    case RelativeAge::Kind::MinutesAgo:
        return l10n.timeMinutesAgo(age.count);
    case RelativeAge::Kind::HoursAgo:
        return l10n.timeHoursAgo(age.count);
    case RelativeAge::Kind::Date:
        break;
    }
    // Only the Date kind gets here, and relativeAge never gives it for an empty time, so the
    // dereference holds.
    return formatDate(time->toMSecsSinceEpoch(), l10n.datePattern());
}

QString relativeTime(const std::optional<QDateTime> &time)
{
    return relativeTime(time, QDateTime::currentDateTime(), currentL10n());
}

QString confidenceLabel(double score, const AppLocalizations &l10n)
{
    switch (confidenceOf(score)) {
    case Confidence::High:
        return l10n.confidenceHigh();
    case Confidence::Medium:
        return l10n.confidenceMedium();
    case Confidence::Low:
        break;
    }
    return l10n.confidenceLow();
}

QString confidenceLabel(double score)
{
    return confidenceLabel(score, currentL10n());
}

Confidence confidenceOf(double score)
{
    // Both limits belong to the higher grade: 0.85 is High and 0.5 is Medium. NaN fails both
    // comparisons and ends as Low.
    if (score >= 0.85)
        return Confidence::High;
    return score >= 0.5 ? Confidence::Medium : Confidence::Low;
}

} // namespace quorvale
