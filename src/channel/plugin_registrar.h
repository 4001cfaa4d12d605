#pragma once

#include "channel/method_channel.h"

#include <QObject>

namespace quorvale::host {

// What a plugin gets when it registers: its channels and the object that owns it for as long as
// the window lives.
class PluginRegistrar {
public:
    PluginRegistrar(QString key, QObject *owner) : _key(std::move(key)), _owner(owner) {}

    const QString &key() const { return _key; }
    QObject *owner() const { return _owner; }
    HostChannel channel(const QString &name) const { return HostChannel(name); }

private:
    QString _key;
    QObject *_owner;
};

} // namespace quorvale::host
