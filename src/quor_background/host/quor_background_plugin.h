#pragma once

#include "host/plugin_registrar.h"

namespace quorvale::host {

// Serves the channel "quor_background". Methods not served yet answer not-implemented.
class QuorBackgroundPlugin : public QObject {
    Q_OBJECT
public:
    static inline const QString kChannel = QStringLiteral("quor_background");

    explicit QuorBackgroundPlugin(QObject *parent = nullptr);
    static void registerWith(PluginRegistrar &registrar);

    void handle(const MethodCall &call, std::shared_ptr<MethodReply> reply);
};

} // namespace quorvale::host
