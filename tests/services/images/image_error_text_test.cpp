#include "services/images/image_error_text.h"

#include "l10n/l10n_lookup.h"
#include "services/images/image_errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace quorvale {
namespace {

struct Case {
    const char *name;
    std::function<std::unique_ptr<std::exception>()> make;
    const char *english;
    const char *german;
};

// The image errors' own texts are German whatever the interface language; the screens show one
// message per kind in the current language instead, and any other failure keeps its own text.
TEST(ImageErrorText, EachKindReadsInTheInterfaceLanguage)
{
    const QString hash(64, QLatin1Char('a'));
    const Case cases[] = {
        {"unreadable", [] { return std::make_unique<ImageFormatError>(); },
         "The file isn’t an image that can be read.", "Die Datei ist kein lesbares Bild."},
        {"damaged", [&] { return std::make_unique<ImageHashMismatchError>(hash, QString(64, QLatin1Char('b'))); },
         "An image is damaged (its checksum doesn’t match).", "Ein Bild ist beschädigt (die Prüfsumme stimmt nicht)."},
        {"invalid name", [] { return std::make_unique<InvalidImageHashError>(QStringLiteral("../x")); },
         "An image has an invalid name.", "Ein Bild hat einen ungültigen Namen."},
        {"other", [] { return std::make_unique<std::runtime_error>("disk full"); }, "disk full", "disk full"},
    };
    for (const Case &c : cases) {
        const std::unique_ptr<std::exception> error = c.make();
        setCurrentL10n(lookupAppLocalizations(QStringLiteral("en")));
        EXPECT_EQ(userTextOf(*error), QString::fromUtf8(c.english)) << c.name;
        setCurrentL10n(lookupAppLocalizations(QStringLiteral("de")));
        EXPECT_EQ(userTextOf(*error), QString::fromUtf8(c.german)) << c.name;
    }
    setCurrentL10n(lookupAppLocalizations(QStringLiteral("en")));
}

} // namespace
} // namespace quorvale
