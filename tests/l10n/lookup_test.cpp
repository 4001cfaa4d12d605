// Language lookup, resolution of preferred languages and the current catalogue.
#include "l10n/app_localizations_catalogs.h"
#include "l10n/l10n_lookup.h"

#include <QLocale>
#include "qstring_printer.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace quorvale {
namespace {

struct ResolveCase
{
    // In order of preference, best first; the list may be empty.
    QStringList preferred;
    const char *expected;
};

void PrintTo(const ResolveCase &c, std::ostream *os)
{
    *os << c.preferred.join(QLatin1Char(',')).toStdString() << " -> " << c.expected;
}

class Resolve : public ::testing::TestWithParam<ResolveCase>
{};

TEST_P(Resolve, PicksTheFirstSupportedPreference)
{
    EXPECT_EQ(resolveAppLocale(GetParam().preferred), QString::fromLatin1(GetParam().expected));
}

// Region and script are ignored and unsupported entries skipped: for pt-BR, fr-CA the first has no
// catalogue, so the second gives "fr". If nothing matches, or the list is empty, the result is
// "en". The ja_JP row shows that an underscore separates the region as well as a hyphen does.
INSTANTIATE_TEST_SUITE_P(
    PreferredLists, Resolve,
    ::testing::Values(ResolveCase{{QStringLiteral("de-AT")}, "de"},
                      ResolveCase{{QStringLiteral("de-AT"), QStringLiteral("en-US")}, "de"},
                      ResolveCase{{QStringLiteral("pt-BR"), QStringLiteral("fr-CA")}, "fr"},
                      ResolveCase{{QStringLiteral("pt-BR"), QStringLiteral("es-MX")}, "es"},
                      ResolveCase{{QStringLiteral("fr-CA"), QStringLiteral("ja")}, "fr"},
                      ResolveCase{{QStringLiteral("zh")}, "en"},
                      ResolveCase{{QStringLiteral("zh-Hans"), QStringLiteral("ko")}, "en"},
                      ResolveCase{{QStringLiteral("ja_JP")}, "ja"},
                      ResolveCase{{QStringLiteral("iw"), QStringLiteral("de")}, "de"},
                      ResolveCase{{}, "en"}));

TEST(Lookup, IgnoresRegionAndScript)
{
    EXPECT_EQ(lookupAppLocalizations(QStringLiteral("en-GB")).localeName(), QStringLiteral("en"));
    EXPECT_EQ(lookupAppLocalizations(QStringLiteral("de-CH")).localeName(), QStringLiteral("de"));
    EXPECT_EQ(lookupAppLocalizations(QStringLiteral("ja-JP")).localeName(), QStringLiteral("ja"));
    // Compares a text as well, so a catalogue that merely reports the right name would not be
    // enough.
    EXPECT_EQ(lookupAppLocalizations(QStringLiteral("de-AT")).conditionSealed(), AppLocalizationsDe().conditionSealed());
}

// Unlike resolveAppLocale(), the lookup does not fall back to English. An arbitrary system
// language therefore has to be resolved first, or the caller must handle the exception.
TEST(Lookup, RejectsUnsupportedLanguages)
{
    EXPECT_THROW(lookupAppLocalizations(QStringLiteral("pt-BR")), std::invalid_argument);
    EXPECT_THROW(lookupAppLocalizations(QString()), std::invalid_argument);
}

// setCurrentL10n() also changes the default locale of the process: a QLocale built without
// arguments follows each switch, and with it any formatting that uses the default.
TEST(CurrentL10n, FollowsSetCurrentAndTheFormattingLocale)
{
    setCurrentL10n(AppLocalizationsJa());
    EXPECT_EQ(currentL10n().localeName(), QStringLiteral("ja"));
    EXPECT_EQ(QLocale().language(), QLocale::Japanese);
    setCurrentL10n(lookupAppLocalizations(QStringLiteral("fr-CA")));
    EXPECT_EQ(currentL10n().mediaVinyl(), AppLocalizationsFr().mediaVinyl());
    EXPECT_EQ(QLocale().language(), QLocale::French);
    // Ends on English, so that neither Japanese nor French stays behind for later tests.
    setCurrentL10n(AppLocalizationsEn());
    EXPECT_EQ(currentL10n().formatBoxSet(), QStringLiteral("Box set"));
}

TEST(InAllLanguages, KeepsEachTextOnceInLanguageOrder)
{
    // The text is the same in every catalogue, so five languages give a single entry.
    EXPECT_EQ(inAllLanguages([](const AppLocalizations &l) { return l.formatLp(); }), QStringList{QStringLiteral("LP")});
    // Four entries for five languages: the French text repeats an earlier one and is dropped,
    // while the others keep their places.
    EXPECT_EQ(inAllLanguages([](const AppLocalizations &l) { return l.formatDoubleLp(); }),
              (QStringList{QStringLiteral("Doppel-LP"), QStringLiteral("Double LP"), QStringLiteral("LP doble"),
                           QString::fromUtf8("2枚組LP")}));
    // Locale names all differ, so nothing is dropped and the full order shows: de, en, es, fr, ja.
    EXPECT_EQ(inAllLanguages([](const AppLocalizations &l) { return l.localeName(); }),
              (QStringList{QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("fr"),
                           QStringLiteral("ja")}));
}

}  // namespace
}  // namespace quorvale
