// Folding catalogue text beside the least any folding must do: QString::toLower of the same texts
// in the same process. Target: normalizeText within 2x of toLower on typical titles and names.
#include "core/normalize.h"
#include "support/bench_main.h"

#include <QHash>

#include <random>

using namespace quorvale;

namespace {

// Fragments of the kinds of text that reach the folding: plain and upper-case Latin titles,
// accented names, ampersands and punctuation, other scripts, and text that is already folded.
const QStringList kFragments = {
    "The", "Blue", "Lake", "Live", "1999", "(Remaster 2019)", "Kraut & Rüben", "Hölzer", "Sigur Rós",
    "Ágætis byrjun", "Þórsmörk", "Œdipe", "Straße", "Łódź", "Mötley Crüe", "AB/CD", "Pick N' Mix",
    "東京事変", "Москва", "Die", "Ärzte", "Les", "Ondes", "vol. 2", "Part III", "feat.", "--",
    "Björk", "Guðmundsdóttir", "SÆTRE", "already folded text", "Rock & Roll", "Zoë", "Ça va",
};

QStringList textsOf(int count)
{
    std::mt19937 random(20240612);
    QStringList texts;
    texts.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString text;
        const int words = 1 + int(random() % 5);
        for (int w = 0; w < words; ++w) {
            if (w > 0)
                text += QLatin1Char(' ');
            text += kFragments[qsizetype(random() % std::uint32_t(kFragments.size()))];
        }
        texts.append(text);
    }
    return texts;
}

const QStringList &texts(int count)
{
    static QHash<int, QStringList> made;
    if (!made.contains(count))
        made.insert(count, textsOf(count));
    return made[count];
}

template<typename Fold>
void foldAll(benchmark::State &state, Fold fold)
{
    const QStringList &inputs = texts(int(state.range(0)));
    for (auto _ : state) {
        for (const QString &text : inputs)
            benchmark::DoNotOptimize(fold(text));
    }
    state.SetItemsProcessed(state.iterations() * inputs.size());
}

void BM_BaselineToLower(benchmark::State &state)
{
    foldAll(state, [](const QString &text) { return text.toLower(); });
}

void BM_NormalizeText(benchmark::State &state) { foldAll(state, normalizeText); }
void BM_NormalizeName(benchmark::State &state) { foldAll(state, normalizeName); }
void BM_Tokenize(benchmark::State &state) { foldAll(state, tokenize); }

void sizes(benchmark::internal::Benchmark *b)
{
    quorvale::bench::sizes(b, {5000, 50000});
    b->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_BaselineToLower)->Apply(sizes);
BENCHMARK(BM_NormalizeText)->Apply(sizes);
BENCHMARK(BM_NormalizeName)->Apply(sizes);
BENCHMARK(BM_Tokenize)->Apply(sizes);

QUORVALE_BENCHMARK_MAIN();
