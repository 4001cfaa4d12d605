// The help's search filters every chapter of a language on each keystroke; the manual of a
// language is built in one go. Targets: filtering under 5 ms per keystroke, within reach of a bare
// case-insensitive substring search of the same texts; a manual under 3 s.
#include "core/asset_bundle.h"
#include "services/help/help_loader.h"
#include "services/help/help_manual.h"
#include "support/bench_main.h"

#include <QHash>

using namespace quorvale;

namespace {

const QStringList kLanguages = {"en", "de", "fr", "es", "ja"};
// What a user types, one keystroke after another: hits, misses and apostrophes.
const QStringList kQueries = {"s", "sy", "syn", "sync", "d", "di", "dis", "discogs", "don\u2019t", "zzz"};

const HelpPack &pack(const QString &language)
{
    static QHash<QString, HelpPack> packs;
    if (!packs.contains(language))
        packs.insert(language, HelpLoader(rootAssetBundle()).load(language));
    return packs[language];
}

void BM_FilterTopics(benchmark::State &state)
{
    const HelpPack &help = pack(kLanguages.at(state.range(0)));
    for (auto _ : state) {
        for (const QString &query : kQueries) {
            int visible = 0;
            for (const HelpTopic &topic : help.topics)
                visible += topic.matchesQuery(query, help.body(topic.id)) ? 1 : 0;
            benchmark::DoNotOptimize(visible);
        }
    }
    state.SetItemsProcessed(state.iterations() * kQueries.size());
    state.SetLabel(kLanguages.at(state.range(0)).toStdString() + ", 10 keystrokes");
}

// The least a search of the same texts must do: a case-insensitive substring test per field.
void BM_BaselineSubstring(benchmark::State &state)
{
    const HelpPack &help = pack(kLanguages.at(state.range(0)));
    for (auto _ : state) {
        for (const QString &query : kQueries) {
            int visible = 0;
            for (const HelpTopic &topic : help.topics) {
                bool hit = topic.title.contains(query, Qt::CaseInsensitive) || topic.excerpt.contains(query, Qt::CaseInsensitive)
                           || help.body(topic.id).contains(query, Qt::CaseInsensitive);
                for (const QString &keyword : topic.keywords)
                    hit = hit || keyword.contains(query, Qt::CaseInsensitive);
                visible += hit ? 1 : 0;
            }
            benchmark::DoNotOptimize(visible);
        }
    }
    state.SetItemsProcessed(state.iterations() * kQueries.size());
    state.SetLabel(kLanguages.at(state.range(0)).toStdString() + ", 10 keystrokes");
}

void BM_BuildManual(benchmark::State &state)
{
    static const ManualFonts fonts = ManualFonts::load(*rootAssetBundle());
    const HelpPack &help = pack(kLanguages.at(state.range(0)));
    const ManualTexts texts{"Quorvale", "User guide", "Contents", "Version 1.1.2 \u00B7 June 3, 2025"};
    for (auto _ : state)
        benchmark::DoNotOptimize(buildHelpManual(help, fonts, texts).size());
    state.SetLabel(kLanguages.at(state.range(0)).toStdString());
}

void languages(benchmark::internal::Benchmark *b)
{
    bench::sizes(b, {0, 1, 2, 3, 4});
}

} // namespace

BENCHMARK(BM_BaselineSubstring)->Apply(languages)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilterTopics)->Apply(languages)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildManual)->Apply(languages)->Unit(benchmark::kMillisecond);

QUORVALE_BENCHMARK_MAIN();
