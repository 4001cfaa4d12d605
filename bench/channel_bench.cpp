// Cost of one round trip through the in-process method channel, beside a plain function call.
#include "channel/method_channel.h"
#include "channel/plugin_registry.h"
#include "support/bench_main.h"

#include <QEventLoop>

using namespace quorvale;

namespace {

// Times the same map lookup called directly and called through a registered channel handler, so
// the difference is the cost of the channel together with the event loop and coroutine that each
// round trip needs.
QVariant directEcho(const QVariantMap &arguments)
{
    return arguments.value(QStringLiteral("value"));
}

void BM_DirectCall(benchmark::State &state)
{
    const QVariantMap arguments{{QStringLiteral("value"), 42}};
    for (auto _ : state)
        benchmark::DoNotOptimize(directEcho(arguments));
}

void BM_ChannelRoundTrip(benchmark::State &state)
{
    HostChannel(QStringLiteral("bench_echo"))
        .setMethodCallHandler([](const MethodCall &call, std::shared_ptr<MethodReply> reply) {
            reply->success(directEcho(call.arguments));
        });
    const QVariantMap arguments{{QStringLiteral("value"), 42}};
    for (auto _ : state) {
        QEventLoop loop;
        QVariant result;
        auto call = [&]() -> QCoro::Task<void> {
            result = co_await MethodChannel(QStringLiteral("bench_echo")).invoke(QStringLiteral("echo"), arguments);
            loop.quit();
        };
        auto task = call();
        // The reply has to come from within this loop: a quit() before exec() has no effect, and
        // the loop would not end.
        loop.exec();
        benchmark::DoNotOptimize(result);
    }
    // The registry outlives this function, so the echo handler is removed.
    PluginRegistry::instance().clear();
}

} // namespace

BENCHMARK(BM_DirectCall);
BENCHMARK(BM_ChannelRoundTrip);

QUORVALE_BENCHMARK_MAIN();
