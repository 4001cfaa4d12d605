// Combining a record's tracklist with the albums found for it runs on every search result and
// every rebuild of the tracklist, so it must stay well below a frame: a 40-line tracklist against
// a 40-track library album and a 40-track preview album under 2 ms, beside the bare textSimilarity
// calls of line against track that it cannot avoid, in the same process.
#include "core/normalize.h"
#include "l10n/l10n_lookup.h"
#include "services/listen/track_sources.h"
#include "support/bench_main.h"

#include <random>

using namespace quorvale;

namespace {

const QStringList kWords = {
    "Blue", "Night", "Love", "Road", "River", "Electric", "Dreams", "Black", "Gold", "Summer", "Ocean", "Fire",
    "Stone", "Heart", "City", "Lights", "Moon", "Rain", "Velvet", "Silver", "Wild", "Echo", "Morning", "Glass",
};

// Line titles of two to four words; the albums hold them in another order, some with a version
// note, and a quarter of them replaced by other titles, as editions differ.
QStringList titlesOf(int count)
{
    std::mt19937 random(20240716);
    QStringList titles;
    for (int i = 0; i < count; ++i) {
        QStringList picked;
        for (int w = 0, n = 2 + int(random() % 3); w < n; ++w)
            picked << kWords[qsizetype(random() % std::uint32_t(kWords.size()))];
        titles << picked.join(u' ');
    }
    return titles;
}

ListenAlbum albumOf(ListenSource source, const QStringList &titles, unsigned seed)
{
    std::mt19937 random(seed);
    ListenAlbum album;
    album.source = source;
    album.title = QStringLiteral("Velvet Morning");
    for (qsizetype i = 0; i < titles.size(); ++i) {
        ListenTrack track;
        track.id = QString::number(i);
        track.number = int(i + 1);
        track.title = random() % 4 == 0 ? QStringLiteral("Other Song %1").arg(i)
                    : random() % 3 == 0 ? titles[i] + QStringLiteral(" - 2011 Remaster")
                                        : titles[i];
        if (source == ListenSource::appleMusic)
            track.previewUrl = QStringLiteral("https://audio.example/%1.m4a").arg(i);
        album.tracks.append(track);
    }
    std::shuffle(album.tracks.begin(), album.tracks.end(), random);
    return album;
}

struct Fixture {
    explicit Fixture(int count)
        : titles(titlesOf(count)), library(albumOf(ListenSource::musicLibrary, titles, 1)),
          online(albumOf(ListenSource::appleMusic, titles, 2))
    {
        for (const QString &title : titles)
            tracks.append({QString(), title, std::nullopt, std::nullopt});
    }

    QStringList titles;
    QList<RecordTrack> tracks;
    ListenAlbum library;
    ListenAlbum online;
};

void BM_CombineTrackSources(benchmark::State &state)
{
    setCurrentL10n(lookupAppLocalizations(QStringLiteral("en")));
    const Fixture fixture(int(state.range(0)));
    for (auto _ : state) {
        const TrackSources sources = combineTrackSources(fixture.tracks, fixture.library, fixture.online, {});
        if (sources.byIndex.isEmpty())
            state.SkipWithError("no line matched");
        benchmark::DoNotOptimize(sources);
    }
}

void BM_Baseline_BareTextSimilarity(benchmark::State &state)
{
    const Fixture fixture(int(state.range(0)));
    for (auto _ : state) {
        for (const ListenAlbum *album : {&fixture.library, &fixture.online})
            for (const RecordTrack &line : fixture.tracks)
                for (const ListenTrack &track : album->tracks)
                    benchmark::DoNotOptimize(textSimilarity(line.title, track.title));
    }
}

} // namespace

BENCHMARK(BM_Baseline_BareTextSimilarity)->Arg(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CombineTrackSources)->Arg(40)->Unit(benchmark::kMicrosecond);

QUORVALE_BENCHMARK_MAIN();
