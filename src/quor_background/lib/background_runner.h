#pragma once

#include "domain/enumerations.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace quorvale {

// How much time in the background the system grants a long job.
enum class BackgroundMode { continued, grace, appNap, none };

template <>
struct EnumInfo<BackgroundMode> {
    static constexpr std::string_view typeName = "BackgroundMode";
    static constexpr std::array<std::string_view, 4> names = {"continued", "grace", "appNap", "none"};
    static constexpr std::optional<BackgroundMode> fallback = BackgroundMode::none;
};

// How a long job tells the system that it runs: it installs its expiry handler first, begins the
// activity, reports progress and ends it. One job at a time holds the activity.
class BackgroundRunner {
public:
    // Called with the host's reason text when the granted time ran out.
    using ExpirationHandler = std::function<void(QString)>;

    virtual ~BackgroundRunner() = default;

    // An empty handler removes the installed one.
    virtual void setExpirationHandler(ExpirationHandler handler) = 0;
    virtual QCoro::Task<BackgroundMode> begin(QString title, QString subtitle, int total) = 0;
    virtual QCoro::Task<void> update(int completed, int total, QString subtitle) = 0;
    virtual QCoro::Task<void> end(bool success) = 0;
};

// The runner of a host that serves no background activity: the job runs while the application is
// open, nothing expires and progress goes nowhere.
class ForegroundRunner final : public BackgroundRunner {
public:
    void setExpirationHandler(ExpirationHandler) override {}
    QCoro::Task<BackgroundMode> begin(QString, QString, int) override { co_return BackgroundMode::none; }
    QCoro::Task<void> update(int, int, QString) override { co_return; }
    QCoro::Task<void> end(bool) override { co_return; }
};

} // namespace quorvale
