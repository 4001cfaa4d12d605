/*
 * Answers a screen name with a QML address from two tables: entries set by hand come first, then
 * the screen files found in the resources. Removing an entry set by hand brings the module's own
 * file back.
 */
#include "app/routing/screen_registry.h"

#include <QDirIterator>
#include <QHash>

namespace quorvale {
namespace {

QHash<QString, QUrl> &explicitScreens()
{
    static QHash<QString, QUrl> screens;
    return screens;
}

const QHash<QString, QUrl> &moduleScreens()
{
    // The resources are walked once, at the first lookup that needs them.
    static const QHash<QString, QUrl> screens = [] {
        QHash<QString, QUrl> found;
        QDirIterator it(QStringLiteral(":/Quorvale"), {QStringLiteral("*Screen.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The path begins with ":/", so the prefix makes it "qrc:/Quorvale/...".
            found.insert(it.fileInfo().completeBaseName(), QUrl(QStringLiteral("qrc") + path));
        }
        return found;
    }();
    return screens;
}

} // namespace

QUrl ScreenRegistry::urlFor(const QString &screen)
{
    if (const auto it = explicitScreens().constFind(screen); it != explicitScreens().cend())
        return it.value();
    // An unknown name gives an empty QUrl.
    return moduleScreens().value(screen);
}

void ScreenRegistry::add(const QString &screen, const QUrl &url)
{
    explicitScreens().insert(screen, url);
}

void ScreenRegistry::remove(const QString &screen)
{
    explicitScreens().remove(screen);
}

} // namespace quorvale
