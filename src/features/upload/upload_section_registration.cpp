#include "features/settings/settings_sections.h"

#include <QUrl>

namespace quorvale {
namespace {

// The settings screen shows the upload section as soon as the module is loaded.
const bool registered = [] {
    SettingsSections::add(QStringLiteral("upload"), QUrl(QStringLiteral("qrc:/Quorvale/features/upload/UploadSection.qml")));
    return true;
}();

} // namespace
} // namespace quorvale
