/*
 * Sends a job's begin, update and end to the host as method calls and receives the host's
 * "expired" call on the same channel. The sends go through tolerantCall, which turns a missing
 * plugin into an empty answer that begin reads as none. The expiry handler sits in one
 * process-wide slot that the channel callback reads at the time of the call, so a replaced handler
 * takes effect at once.
 */
#include "quor_background/lib/quor_background.h"

#include "channel/method_channel.h"

namespace quorvale {
namespace {

MethodChannel channel()
{
    return MethodChannel(QuorBackground::channelName);
}

// Returned by reference so that setExpirationHandler can overwrite the slot; a second job's
// handler replaces the first.
BackgroundRunner::ExpirationHandler &storedHandler()
{
    static BackgroundRunner::ExpirationHandler handler;
    return handler;
}

// A call whose plugin is missing does nothing; every other failure reaches the caller.
QCoro::Task<QVariant> tolerantCall(QString method, QVariantMap arguments)
{
    try {
        auto call = channel().invoke(std::move(method), std::move(arguments));
        // Awaiting inside the try block also catches a missing plugin that is reported only with
        // the reply.
        co_return co_await std::move(call);
    } catch (const MissingPluginException &) {
        co_return QVariant();
    }
}

} // namespace

QCoro::Task<BackgroundMode> QuorBackground::begin(QString title, QString subtitle, int total)
{
    auto call = tolerantCall(QStringLiteral("begin"), {{QStringLiteral("title"), title},
                                                       {QStringLiteral("subtitle"), subtitle},
                                                       {QStringLiteral("total"), total}});
    const QVariant answer = co_await std::move(call);
    // The empty answer for a missing plugin has no text type and is sorted out here, together with
    // other non-text answers.
    if (answer.typeId() != QMetaType::QString)
        co_return BackgroundMode::none;
    co_return enumByName<BackgroundMode>(answer.toString()).value_or(BackgroundMode::none);
}

QCoro::Task<void> QuorBackground::update(int completed, int total, QString subtitle)
{
    // All three values go out each time, so an empty subtitle overwrites the one the host plugin
    // holds.
    auto call = tolerantCall(QStringLiteral("update"), {{QStringLiteral("completed"), completed},
                                                        {QStringLiteral("total"), total},
                                                        {QStringLiteral("subtitle"), subtitle}});
    co_await std::move(call);
}

QCoro::Task<void> QuorBackground::end(bool success)
{
    auto call = tolerantCall(QStringLiteral("end"), {{QStringLiteral("success"), success}});
    // Awaited although nothing is returned, so that the caller resumes after the host's answer and
    // receives a failure as an exception.
    co_await std::move(call);
}

void QuorBackground::setExpirationHandler(BackgroundRunner::ExpirationHandler handler)
{
    storedHandler() = std::move(handler);
    // The host's call carries its text under "reason"; absent or null reads as the empty text.
    channel().setMethodCallHandler([](const MethodCall &call, std::shared_ptr<MethodReply> reply) {
        // An empty std::function tests false, so after removal an expiry is answered without
        // running anything.
        if (call.method == QLatin1String("expired") && storedHandler()) {
            const QVariant reason = call.arguments.value(QStringLiteral("reason"));
            storedHandler()(reason.typeId() == QMetaType::QString ? reason.toString() : QString());
        }
        // Other methods are answered with success as well; for "expired" the reply follows once
        // the handler has returned.
        reply->success();
    });
}

} // namespace quorvale
