// QML reads every text through the singleton L10n; bindings follow a language change.
#include "l10n/app_localizations_catalogs.h"
#include "l10n/l10n_lookup.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include "qstring_printer.h"

#include <gtest/gtest.h>
#include <memory>

namespace quorvale {
namespace {

// The object is created once and kept while the language and the count change, so new texts can
// only come from its bindings being evaluated again.
TEST(L10nQml, BindingsFollowTheCurrentLanguage)
{
    // The current language outlives a test, so it is set before the first binding is evaluated.
    setCurrentL10n(AppLocalizationsEn());
    QQmlEngine engine;
    // Without this path the engine could not find the Quorvale module that the QML text imports.
    engine.addImportPath(QStringLiteral(QUORVALE_QML_IMPORT_DIR));
    QQmlComponent component(&engine);
    // After C++ and QML unescaping, the argument of adoptSaved is {1} "x", which has to appear
    // unchanged in the result.
    component.setData("import QtQml\nimport Quorvale\nQtObject {\n"
                      "  property string plain: L10n.commonSave\n"
                      "  property string counted: L10n.msg.albumImagesAdded(count)\n"
                      "  property string quoted: L10n.msg.adoptSaved(\"{1} \\\"x\\\"\")\n"
                      "  property int count: 2\n"
                      "}\n",
                      QUrl());
    // create() returns null if the QML has errors; the ASSERT then shows them. The object is
    // declared after the engine and is therefore destroyed before it.
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();

    EXPECT_EQ(object->property("plain").toString(), QStringLiteral("Save"));
    EXPECT_EQ(object->property("counted").toString(), QStringLiteral("2 images added"));
    EXPECT_EQ(object->property("quoted").toString(), QString::fromUtf8("“{1} \"x\"” saved"));

    setCurrentL10n(AppLocalizationsDe());
    EXPECT_EQ(object->property("plain").toString(), QStringLiteral("Speichern"));
    EXPECT_EQ(object->property("counted").toString(), QString::fromUtf8("2 Bilder hinzugefügt"));

    // The same binding also depends on count: going from 2 to 1 switches "Bilder" to "Bild".
    object->setProperty("count", 1);
    EXPECT_EQ(object->property("counted").toString(), QString::fromUtf8("1 Bild hinzugefügt"));
    // Leaves English as the current language for tests that run later in the same process.
    setCurrentL10n(AppLocalizationsEn());
}

// Counts come from QML as JavaScript values of any kind; the message shows them as whole numbers.
TEST(L10nQml, CountArgumentsAreRoundedToWholeNumbers)
{
    setCurrentL10n(AppLocalizationsEn());
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral(QUORVALE_QML_IMPORT_DIR));
    // Rounding comes before the plural choice, so 1.4 becomes 1 and takes the singular. NaN and
    // undefined become 0, and 1e300 is held at the largest 64-bit integer.
    const struct {
        const char *argument;
        const char *expected;
    } cases[] = {
        {"1.4", "1 image added"},
        {"2.6", "3 images added"},
        {"\"2\"", "2 images added"},
        {"NaN", "0 images added"},
        {"undefined", "0 images added"},
        {"1e300", "9223372036854775807 images added"},
    };
    for (const auto &c : cases) {
        QQmlComponent component(&engine);
        // The argument is pasted in as JavaScript source, so "\"2\"" reaches the message as a
        // string and undefined as the real undefined value.
        component.setData(QByteArray("import QtQml\nimport Quorvale\nQtObject {\n  property string text: L10n.msg.albumImagesAdded(")
                              + c.argument + ")\n}\n",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        ASSERT_TRUE(object) << component.errorString().toStdString();
        EXPECT_EQ(object->property("text").toString(), QString::fromUtf8(c.expected)) << c.argument;
    }
}

}  // namespace
}  // namespace quorvale
