#include "features/licenses/font_licenses.h"

#include "core/asset_bundle.h"
#include "features/licenses/license_registry.h"

#include <QCoreApplication>

namespace quorvale {
namespace {

struct FontLicense {
    const char *font;
    const char *asset;
    const char *spdx;
};

// The fonts of the application's own assets, in the order the licence page lists them.
constexpr FontLicense kFontLicenses[] = {
    {"Source Sans 3", "assets/fonts/SourceSans3_LICENSE.txt", "OFL-1.1"},
    {"Noto Sans JP", "assets/fonts/NotoSansJP_LICENSE.txt", "OFL-1.1"},
    {"Roboto", "assets/fonts/Roboto_LICENSE.txt", "Apache-2.0"},
};

QList<LicenseEntry> fontLicenseEntries()
{
    QList<LicenseEntry> entries;
    const auto bundle = rootAssetBundle();
    for (const FontLicense &font : kFontLicenses) {
        const QString text = QString::fromUtf8(bundle->load(QString::fromLatin1(font.asset)));
        entries.append({QString::fromLatin1(font.font), {}, QString::fromLatin1(font.spdx), text});
    }
    return entries;
}

} // namespace

void registerFontLicenses()
{
    static const bool registered = [] {
        LicenseRegistry::addCollector(&fontLicenseEntries);
        return true;
    }();
    Q_UNUSED(registered);
}

// Registered as the application object starts, so that the start-up code below this page need not
// know the page exists; the texts are read only when the page asks.
Q_COREAPP_STARTUP_FUNCTION(registerFontLicenses)

} // namespace quorvale
