#pragma once

#include "channel/plugin_registrar.h"

#include <optional>

namespace quorvale::host {

// Serves the channel "quor_background": records the work the library reports and holds one
// activity from "begin" to "end". Linux neither slows a window in the background nor ends an idle
// application, so the activity is a record only; it grants "appNap" (work goes on in the
// background) and never reports an expiry. A sleep or idle inhibitor is deliberately not taken:
// it would keep the system from the idle sleep that such work allows.
class QuorBackgroundPlugin : public QObject {
    Q_OBJECT
public:
    static inline const QString kChannel = QStringLiteral("quor_background");

    // The activity held while work runs; its reason is the work's title, or "Quorvale".
    struct Activity {
        int id = 0;
        QString reason;
    };

    explicit QuorBackgroundPlugin(QObject *parent = nullptr);
    static void registerWith(PluginRegistrar &registrar);
    // Answers the calls of this channel.
    void serve(const HostChannel &channel);

    void handle(const MethodCall &call, std::shared_ptr<MethodReply> reply);

    const QString &title() const { return _title; }
    const QString &subtitle() const { return _subtitle; }
    qint64 total() const { return _total; }
    qint64 completed() const { return _completed; }
    bool finished() const { return _finished; }
    bool finishedSuccess() const { return _finishedSuccess; }
    const std::optional<Activity> &activity() const { return _activity; }
    // Activities begun and ended since the plugin was made.
    int begunActivities() const { return _begun; }
    int endedActivities() const { return _ended; }

private:
    void beginActivity();
    void endActivity();

    QString _title;
    QString _subtitle;
    qint64 _total = 0;
    qint64 _completed = 0;
    bool _finished = false;
    bool _finishedSuccess = false;
    std::optional<Activity> _activity;
    int _begun = 0;
    int _ended = 0;
};

} // namespace quorvale::host
