// The settings screen's sections as QML composes them: the choice lists as list models with named
// roles, known by their codes, that follow the interface language without being replaced, and the
// screen's sections in their order as supplied areas come and go.
#include "features/settings/settings_screen_model.h"
#include "features/settings/settings_sections.h"

#include "app/settings/region_currency.h"
#include "app/settings/settings_controller.h"
#include "services/listen/streaming_service.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"
#include "support/model_column.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quorvale {
namespace {

using test::column;

// The interface language is one setting for the whole process, so a test that switches to German
// would carry over into whichever runs next. English is set before a test and again after it, even
// when an assertion ends the test early.
class SettingsSectionModels : public ::testing::Test {
protected:
    void SetUp() override { setCurrentL10n(lookupAppLocalizations(QStringLiteral("en"))); }
    void TearDown() override { setCurrentL10n(lookupAppLocalizations(QStringLiteral("en"))); }
};

TEST_F(SettingsSectionModels, ChoicesListTheSystemsOwnFirstThenEveryCodeByRole)
{
    SettingsScreenModel screen;
    GadgetListModel &languages = *screen.appearance()->languageOptions();
    GadgetListModel &currencies = *screen.appearance()->currencyOptions();
    // In Fatal mode the tester ends the run at the first breach of the model contract. It stays
    // connected, so it also watches the changes made later in a test.
    QAbstractItemModelTester languageTester(&languages, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester currencyTester(&currencies, QAbstractItemModelTester::FailureReportingMode::Fatal);

    // The system's own choice has an empty code and takes row 0; the supported codes follow in the
    // order their function gives them.
    QStringList languageCodes{QString()};
    languageCodes += supportedSettingLanguages();
    EXPECT_EQ(column(languages, "value"), languageCodes);
    EXPECT_TRUE(column(languages, "label").at(0).startsWith(QStringLiteral("System language (")));
    // Languages are named in themselves, so Japanese reads the same under an English interface.
    EXPECT_EQ(column(languages, "label").at(languageCodes.indexOf(QStringLiteral("ja"))), QStringLiteral("日本語"));

    QStringList currencyCodes{QString()};
    currencyCodes += supportedCurrencies();
    EXPECT_EQ(column(currencies, "value"), currencyCodes);
    // The expected label is built from the region currency the screen reports, which keeps the
    // test independent of the machine's region.
    EXPECT_EQ(column(currencies, "label").at(0), currentL10n().settingsCurrencyRegion(screen.appearance()->regionCurrency()));
    EXPECT_EQ(languages.rowOf(QStringLiteral("de")), languageCodes.indexOf(QStringLiteral("de")));
}

TEST_F(SettingsSectionModels, ANewInterfaceLanguageRelabelsTheChoicesInPlace)
{
    SettingsScreenModel screen;
    GadgetListModel &languages = *screen.appearance()->languageOptions();
    QAbstractItemModelTester tester(&languages, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QStringList codes = column(languages, "value");
    // The spies are attached after the list is filled, so they count what the language switch and
    // the refresh cause and nothing from the setup.
    QSignalSpy resets(&languages, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&languages, &QAbstractItemModel::dataChanged);

    setCurrentL10n(lookupAppLocalizations(QStringLiteral("de")));
    screen.refresh();

    EXPECT_EQ(column(languages, "value"), codes);
    EXPECT_TRUE(column(languages, "label").at(0).startsWith(QStringLiteral("Systemsprache (")));
    EXPECT_EQ(resets.count(), 0);
    // An assertion that stops the test, because the next lines read the first recorded signal.
    ASSERT_EQ(changes.count(), 1);
    // Only the system's choice is named in the interface language; the others keep their own names.
    EXPECT_EQ(changes.at(0).at(0).toModelIndex().row(), 0);
    EXPECT_EQ(changes.at(0).at(1).toModelIndex().row(), 0);
}

TEST_F(SettingsSectionModels, StreamingServicesAreListedByNameWithoutAStartedApplication)
{
    SettingsScreenModel screen;
    GadgetListModel &options = *screen.streaming()->options();
    QAbstractItemModelTester tester(&options, QAbstractItemModelTester::FailureReportingMode::Fatal);

    QStringList names;
    for (StreamingService service : streaming_service::all())
        names << streaming_service::name(service);
    EXPECT_EQ(column(options, "name"), names);
    // An empty string equals a null one in this comparison, so both kinds of missing label would
    // be caught.
    EXPECT_FALSE(column(options, "label").contains(QString()));
    // Nothing to change without the application: the choice stays as it was.
    screen.streaming()->setService(names.first(), true);
    EXPECT_FALSE(screen.available());
    EXPECT_TRUE(screen.streaming()->services().isEmpty());
}

TEST_F(SettingsSectionModels, SuppliedSectionsTakeTheirPlaceAndLeaveIt)
{
    // Supplied sections are registered statically, outside any one list. Whatever is registered
    // already is taken out first, so that the list read below holds just the screen's own
    // sections.
    const QStringList supplied = SettingsSections::suppliedIds();
    for (const QString &id : supplied)
        SettingsSections::remove(id);
    SettingsSections sections;
    GadgetListModel &list = *sections.sections();
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QStringList own = column(list, "sectionId");
    EXPECT_FALSE(own.contains(QStringLiteral("upload")));
    EXPECT_EQ(own.first(), QStringLiteral("appearance"));

    const QUrl content(QStringLiteral("qrc:/Upload.qml"));
    // The list exists before the section is added, so it has to take in the new row while it is
    // being watched.
    SettingsSections::add(QStringLiteral("upload"), content);
    const int upload = list.rowOf(QStringLiteral("upload"));
    // The new section goes directly behind "data" rather than at the end. The row is used as an
    // index below, hence the assertion that stops the test.
    ASSERT_EQ(upload, own.indexOf(QStringLiteral("data")) + 1);
    // Roles are looked up by name, the way a QML delegate addresses them, so their numbers may
    // change freely.
    EXPECT_EQ(list.data(list.index(upload), list.roleNames().key("url")).toString(), content.toString());
    EXPECT_EQ(list.data(list.index(upload), list.roleNames().key("titleKey")).toString(),
              QStringLiteral("settingsSectionUpload"));
    // Ids no area supplies are not taken.
    SettingsSections::add(QStringLiteral("appearance"), content);
    // Row 0 is the screen's own "appearance" section; its address is still empty, which shows that
    // the call above did not overwrite it.
    EXPECT_TRUE(list.data(list.index(0), list.roleNames().key("url")).toString().isEmpty());

    SettingsSections::remove(QStringLiteral("upload"));
    EXPECT_EQ(column(list, "sectionId"), own);
}

} // namespace
} // namespace quorvale
