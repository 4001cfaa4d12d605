/*
 * Gives the library and the host mirrored ends of a named channel. An end holds only the name;
 * handlers live in the process-wide plugin registry, filed by side and name, so ends with equal
 * names reach the same handlers.
 */
#include "channel/method_channel.h"

#include "channel/plugin_registry.h"

namespace quorvale {

MethodChannel::MethodChannel(QString name) : _name(std::move(name)) {}

QCoro::Task<QVariant> MethodChannel::invoke(QString method, QVariantMap arguments) const
{
    // The side names who answers, not who calls: the library's calls go to the host's handler.
    return PluginRegistry::instance().invoke(PluginRegistry::Side::Host, _name, std::move(method),
                                             std::move(arguments));
}

void MethodChannel::setMethodCallHandler(MethodHandler handler) const
{
    PluginRegistry::instance().setHandler(PluginRegistry::Side::Library, _name, std::move(handler));
}

HostChannel::HostChannel(QString name) : _name(std::move(name)) {}

void HostChannel::setMethodCallHandler(MethodHandler handler) const
{
    PluginRegistry::instance().setHandler(PluginRegistry::Side::Host, _name, std::move(handler));
}

QCoro::Task<QVariant> HostChannel::invokeLibrary(QString method, QVariantMap arguments) const
{
    // The opposite direction, answered by the handler that MethodChannel sets for this name.
    return PluginRegistry::instance().invoke(PluginRegistry::Side::Library, _name,
                                             std::move(method), std::move(arguments));
}

} // namespace quorvale
