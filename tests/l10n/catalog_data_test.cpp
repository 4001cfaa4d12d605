// The catalogue data: every language has exactly the key list, and bad data stops the generator
// (and with it the build) with the key named.
#include "l10n/app_localizations_catalogs.h"
#include "l10n/l10n_lookup.h"
#include "l10n/message_table.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include "qstring_printer.h"

#include <gtest/gtest.h>

namespace quorvale {
namespace {

// Each code serves both as the stem of a catalogue file, such as de.json, and as the argument of
// lookupAppLocalizations(), so a new entry needs a JSON file and a compiled catalogue.
const QStringList kLanguages = {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr"),
                                QStringLiteral("es"), QStringLiteral("ja")};

// QUORVALE_L10N_DIR has to expand to a string literal, because it is joined to the suffix at
// compile time.
QString catalogDir()
{
    return QStringLiteral(QUORVALE_L10N_DIR "/catalogs");
}

// A file that cannot be opened or parsed gives an empty object. The open check is an EXPECT
// because ASSERT would need a void function, so the caller carries on with the empty object after
// the failure is recorded.
QJsonObject readJson(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The ASSERT leaves this helper, not the calling test. The QFile destructor closes and flushes the
// file on return, so a generator started afterwards reads the complete text.
void writeJson(const QString &path, const QJsonObject &object)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(object).toJson());
}

struct GeneratorRun
{
    // The generator's own exit code, or -1 when the process crashed.
    int exitCode;
    QString errors;
};

// Runs the Python generator on a catalogue directory and blocks until it ends, waiting at most
// 120000 ms (two minutes).
GeneratorRun runGenerator(const QString &catalogs, const QString &out)
{
    QProcess process;
    process.start(QStringLiteral(QUORVALE_PYTHON),
                  {QStringLiteral(QUORVALE_L10N_DIR "/generate_l10n.py"), catalogs, out});
    process.waitForFinished(120000);
    // exitCode() means something only after a normal exit, so a crash is mapped to -1 and cannot
    // pass for the success code 0.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

TEST(CatalogData, EveryCatalogueHasExactlyTheKeyList)
{
    const QJsonObject keys = readJson(catalogDir() + QStringLiteral("/keys.json"));
    for (const QString &lang : kLanguages) {
        const QJsonObject texts = readJson(catalogDir() + QLatin1Char('/') + lang + QStringLiteral(".json"));
        // QJsonObject::keys() returns the keys sorted, so the order inside the files does not
        // matter, while a missing or an extra key makes the lists differ.
        EXPECT_EQ(texts.keys(), keys.keys()) << lang.toStdString();
    }
}

TEST(CatalogData, CompiledTablesFollowTheKeyList)
{
    const QJsonObject keys = readJson(catalogDir() + QStringLiteral("/keys.json"));
    // The loop looks only from the compiled table towards keys.json; the size check is what
    // notices a key that the table lacks. As an ASSERT it also stops the test before the single
    // entries are compared.
    ASSERT_EQ(l10n_detail::kMessageCount, keys.size());
    for (int id = 0; id < l10n_detail::kMessageCount; ++id) {
        const QString key = QString::fromLatin1(l10n_detail::kMessageInfo[id].key);
        ASSERT_TRUE(keys.contains(key)) << key.toStdString();
        // The kinds string has one character per argument and keys.json one array element per
        // argument, so a message with two arguments needs length 2 on both sides.
        EXPECT_EQ(qsizetype(qstrlen(l10n_detail::kMessageInfo[id].kinds)), keys.value(key).toArray().size());
    }
}

TEST(CatalogData, EveryMessageRendersInEveryLanguage)
{
    for (const QString &lang : kLanguages) {
        const AppLocalizations &l10n = lookupAppLocalizations(lang);
        for (int id = 0; id < l10n_detail::kMessageCount; ++id) {
            QList<AppLocalizations::Arg> args;
            // One argument is added per character of kinds, up to the terminating zero. Text
            // arguments get the number 2 as well, which is enough because only an empty result
            // counts as a failure.
            for (const char *k = l10n_detail::kMessageInfo[id].kinds; *k; ++k)
                args.append(AppLocalizations::Arg::fromNumber(2));
            EXPECT_FALSE(l10n.render(id, args).isEmpty()) << lang.toStdString() << " " << l10n_detail::kMessageInfo[id].key;
        }
    }
}

// The counterpart to BrokenData below: unless the untouched catalogues exit with 0, a non-zero
// exit for damaged ones would prove nothing.
TEST(CatalogData, TheShippedDataPassesTheGenerator)
{
    QTemporaryDir out;
    const GeneratorRun run = runGenerator(catalogDir(), out.path());
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
}

// One edit to one catalogue. The key must be the one the generator reports, since the test
// searches the error output for it.
struct BrokenCase
{
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char *name;
    const char *lang;
    const char *key;
    const char *text;  // nullptr: the key is removed
};

void PrintTo(const BrokenCase &c, std::ostream *os)
{
    *os << c.name;
}

class BrokenData : public ::testing::TestWithParam<BrokenCase>
{};

// Works on a temporary copy of the catalogues, so the source data stays untouched. One entry is
// changed there and the generator is run on the copy.
TEST_P(BrokenData, FailsTheGeneratorNamingTheKey)
{
    const BrokenCase &c = GetParam();
    QTemporaryDir dir;
    const QString catalogs = dir.filePath(QStringLiteral("catalogs"));
    // QFile::copy() does not create directories, so the target has to exist before the loop.
    QDir().mkpath(catalogs);
    // The pattern also picks up keys.json, which gives the copy the same key list as the original.
    for (const QString &file : QDir(catalogDir()).entryList({QStringLiteral("*.json")}))
        QFile::copy(catalogDir() + QLatin1Char('/') + file, catalogs + QLatin1Char('/') + file);
    const QString damaged = catalogs + QLatin1Char('/') + QString::fromLatin1(c.lang) + QStringLiteral(".json");
    QJsonObject object = readJson(damaged);
    const QString key = QString::fromLatin1(c.key);
    // insert() replaces the text of an existing key or adds a new one, which is how commonSaveAll
    // becomes an extra key in the French file. A null text removes the key instead.
    if (c.text)
        object.insert(key, QString::fromUtf8(c.text));
    else
        object.remove(key);
    writeJson(damaged, object);

    const GeneratorRun run = runGenerator(catalogs, dir.filePath(QStringLiteral("out")));
    // A crash (-1) would satisfy this check too; the next one also demands that the error output
    // names the key.
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.errors.contains(key)) << run.errors.toStdString();
}

// Each row breaks one rule. UnclosedPlural, for example, opens three braces and closes two, and
// PluralWithoutOther offers only the =1 form. The lambda at the end names the tests after the rows
// instead of numbering them.
INSTANTIATE_TEST_SUITE_P(
    Damages, BrokenData,
    ::testing::Values(BrokenCase{"MissingKey", "de", "commonSave", nullptr},
                      BrokenCase{"ExtraKey", "fr", "commonSaveAll", "Tout enregistrer"},
                      BrokenCase{"PlaceholderOutsideArguments", "ja", "adoptSaved", "「{2}」"},
                      BrokenCase{"PlaceholderInPlainMessage", "en", "commonSave", "Save {1}"},
                      BrokenCase{"PluralWithoutOther", "es", "albumCopyCount", "{1, plural, =1{1 ejemplar}}"},
                      BrokenCase{"UnclosedPlural", "de", "albumCopyCount", "{1, plural, other{{1} Exemplare}"},
                      BrokenCase{"UnknownPluralForm", "fr", "albumCopyCount", "{1, plural, few{a} other{b}}"},
                      BrokenCase{"CountWithoutPlural", "en", "albumCopyCount", "{1} copies"},
                      BrokenCase{"PluralOnText", "en", "adoptSaved", "{1, plural, other{x}}"},
                      BrokenCase{"StrayBrace", "es", "commonSave", "Guardar {"}),
    [](const ::testing::TestParamInfo<BrokenCase> &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvale
