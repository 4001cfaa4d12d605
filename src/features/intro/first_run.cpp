/*
 * Decides whether the introduction opens on this start, and remembers the decision in the database
 * so that it is made once. A stored decision ends the check at once; otherwise traces of earlier
 * use are looked for, the result is written, and only then is the answer given. The QML entry
 * point runs this as a detached coroutine and hands the answer to a JavaScript callback.
 */
#include "features/intro/first_run.h"

#include "app/providers/app_providers.h"
#include "app/startup/app_startup.h"
#include "core/failure_log.h"
#include "core/log_categories.h"
#include "data/db/app_database.h"

#include <QPointer>

#include <array>

namespace quorvale {
namespace {

const QString introKey = QStringLiteral("ui.intro");

// Any row counts, deleted ones too: they show the installation was used.
const std::array<QString, 4> usedTables{QStringLiteral("SELECT 1 FROM editions LIMIT 1"),
                                        QStringLiteral("SELECT 1 FROM wishlist_items LIMIT 1"),
                                        QStringLiteral("SELECT 1 FROM shelves LIMIT 1"),
                                        QStringLiteral("SELECT 1 FROM synced_prefs LIMIT 1")};

// A stored value for one of these keys counts as use, whatever the value is.
const std::array<QString, 9> userSettings{
    QStringLiteral("ui.theme"),          QStringLiteral("ui.language"),
    QStringLiteral("metadata.contact"),  QStringLiteral("metadata.discogsUser"),
    QStringLiteral("metadata.downloadCovers"), QStringLiteral("metadata.musicbrainz"),
    QStringLiteral("sync.mode"),         QStringLiteral("scan.preferredMedia"),
    QStringLiteral("listen.streamingServices")};

// Stops at the first trace found, tables before settings.
QCoro::Task<bool> usedInstall(AppDatabase &database)
{
    for (const QString &query : usedTables) {
        if (!(co_await database.select(query)).isEmpty())
            co_return true;
    }
    for (const QString &key : userSettings) {
        if (co_await database.getSetting(key))
            co_return true;
    }
    co_return false;
}

} // namespace

QCoro::Task<bool> shouldShowIntro(AppDatabase &database)
{
    if (co_await database.getSetting(introKey))
        co_return false;
    const bool used = co_await usedInstall(database);
    // Written before answering: if the write throws, the caller gets the exception and no answer.
    co_await database.setSetting(introKey, used ? QStringLiteral("existing") : QStringLiteral("shown"));
    co_return !used;
}

void FirstRunQml::check(AppStartup *app, const QJSValue &show)
{
    Providers *providers = app ? app->providers() : nullptr;
    if (!providers)
        return;
    // The lambda captures nothing, because captures would die with the lambda at the first
    // suspension. Parameters are kept in the coroutine's frame, so the shared pointer holds the
    // database until the check ends, while the QPointer tells whether the singleton still exists.
    [](std::shared_ptr<AppDatabase> database, QPointer<FirstRunQml> self, QJSValue answer) -> QCoro::Task<void> {
        try {
            const bool open = co_await shouldShowIntro(*database);
            if (self && answer.isCallable())
                answer.call({open});
        } catch (const std::exception &e) {
            logCaught(lcDatabase, QStringLiteral("Checking whether the introduction is due"), e);
        }
    }(providers->read(databaseProvider), this, show);
}

} // namespace quorvale
