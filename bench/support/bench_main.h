/*
 * Gives benchmarks their argument sizes and a main with an offscreen application object, cutting
 * the work down when the smoke variable is set.
 */
#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <vector>

namespace quorvale::bench {

// Under ctest (QUORVALE_BENCH_SMOKE=1) only the smallest size runs, once.
inline bool smokeRun()
{
    const char *value = std::getenv("QUORVALE_BENCH_SMOKE");
    // Looks at the first character alone: "1" and "10" switch the smoke run on, while "true", an
    // empty value or an unset variable leave it off.
    return value && value[0] == '1';
}

inline void sizes(benchmark::internal::Benchmark *b, std::vector<int64_t> all)
{
    // Keeps the first element without sorting, so callers list the smallest size first: {500,
    // 5000, 50000} becomes {500}.
    if (smokeRun())
        all.resize(1);
    for (int64_t n : all)
        b->Arg(n);
    // A caller that sets Iterations after this call replaces the value.
    if (smokeRun())
        b->Iterations(1);
}

} // namespace quorvale::bench

// A main with an application object, for benchmarks that need Qt's event loop or image plugins.
#define QUORVALE_BENCHMARK_MAIN()                                                                  \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))                                         \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                               \
        QGuiApplication app(argc, argv);                                                           \
        benchmark::Initialize(&argc, argv);                                                        \
        benchmark::RunSpecifiedBenchmarks();                                                       \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }
