/*
 * Points the process at one benchmark home through environment variables and names the database
 * inside it, so useHome has to run before anything resolves the XDG folders.
 */
#include "support/app_home.h"

#include "app/app_entry.h"

#include <QDir>

namespace quorvale::bench {

void prepareApplicationProcess()
{
    static const bool done = [] {
        AppEntry::prepareProcess();
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quorvale-bench-bus");
        return true;
    }();
    (void)done;
}

void useHome(const QString &home)
{
    qputenv("XDG_DATA_HOME", QDir(home).filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(home).filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CACHE_HOME", QDir(home).filePath(QStringLiteral("cache")).toUtf8());
}

QString databaseIn(const QString &home)
{
    // The data part has to stay equal to the XDG_DATA_HOME folder that useHome sets.
    const QString folder = QDir(home).filePath(QStringLiteral("data/quorvale"));
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("quorvale.sqlite"));
}

} // namespace quorvale::bench
