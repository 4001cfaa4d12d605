#pragma once

#include "quor_background/lib/background_runner.h"

#include <QCoroTask>
#include <QString>

namespace quorvale {

// The library's side of the host's background-activity plugin (channel "quor_background"). A host
// without the plugin is no failure: the work then runs in the foreground and `begin` grants none.
class QuorBackground {
public:
    static inline const QString channelName = QStringLiteral("quor_background");

    // Tells the host that work with this title starts; gives the granted mode (none for any answer
    // that names no mode).
    static QCoro::Task<BackgroundMode> begin(QString title, QString subtitle, int total);
    static QCoro::Task<void> update(int completed, int total, QString subtitle);
    static QCoro::Task<void> end(bool success);
    // Stores the handler the host's "expired" call runs with its reason (empty for none); an empty
    // handler removes it. One job at a time uses it.
    static void setExpirationHandler(BackgroundRunner::ExpirationHandler handler);
};

// The runner of the running application: every call goes to QuorBackground.
class PlatformBackgroundRunner final : public BackgroundRunner {
public:
    void setExpirationHandler(ExpirationHandler handler) override { QuorBackground::setExpirationHandler(std::move(handler)); }
    QCoro::Task<BackgroundMode> begin(QString title, QString subtitle, int total) override
    {
        return QuorBackground::begin(std::move(title), std::move(subtitle), total);
    }
    QCoro::Task<void> update(int completed, int total, QString subtitle) override
    {
        return QuorBackground::update(completed, total, std::move(subtitle));
    }
    QCoro::Task<void> end(bool success) override { return QuorBackground::end(success); }
};

} // namespace quorvale
