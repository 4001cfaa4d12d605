/*
 * Keeps the stored full screen flag in step with the host window. A toggle sends the wanted state
 * over the channel and touches the flag only once an answer is back, and listeners are told only
 * when the flag really changes.
 */
#include "app/commands/window_mode.h"

#include "channel/method_channel.h"

namespace quorvale {

void WindowMode::setFullScreen(bool fullScreen)
{
    if (_fullScreen == fullScreen)
        return;
    _fullScreen = fullScreen;
    emit fullScreenChanged();
}

QCoro::Task<void> ChannelWindowMode::toggleFullScreen()
{
    const bool wanted = !fullScreen();
    QVariantMap arguments;
    arguments.insert(QString::fromLatin1("fullScreen"), wanted);
    const MethodChannel channel(QString::fromLatin1("quorvale/window"));
    QVariant answer;
    try {
        answer = co_await channel.invoke(QString::fromLatin1("setFullScreen"), arguments);
    } catch (const MissingPluginException &) {
        co_return;
    } catch (const PlatformException &) {
        // The window stays as it was; a command that cannot run shows nothing.
        co_return;
    }
    // The host's answer outranks the request: if true was wanted and the host says false, the flag
    // stays false and no signal goes out.
    setFullScreen(answer.isNull() || !answer.isValid() ? wanted : answer.toBool());
}

void ChannelWindowMode::toggle()
{
    // The object is passed as a parameter because a coroutine copies its parameters into its
    // frame, while a capture would be gone with the temporary lambda after the first suspension.
    [](ChannelWindowMode *self) -> QCoro::Task<void> { co_await self->toggleFullScreen(); }(this);
}

} // namespace quorvale
