// Finding a record's album among the albums of a large music library, beside the least any such
// search must do: one bare textSimilarity per album, in the same process. Target: find over 5,000
// albums under 50 ms.
#include "core/normalize.h"
#include "services/listen/library_matcher.h"
#include "support/bench_main.h"

#include <QCoroTask>

#include <random>

using namespace quorvale;

namespace {

const QStringList kWords = {
    "Blue", "Night", "Live", "Love", "Road", "River", "Electric", "Dreams", "Songs", "Black", "Gold", "Summer",
    "Ocean", "Fire", "Stone", "Heart", "City", "Lights", "Moon", "Rain", "Velvet", "Silver", "Wild", "Echo",
};

QString words(std::mt19937 &random, int count)
{
    QStringList picked;
    for (int i = 0; i < count; ++i)
        picked << kWords[qsizetype(random() % std::uint32_t(kWords.size()))];
    return picked.join(QLatin1Char(' '));
}

// A library of albums with titles of one to four words, some with edition notes, by a few hundred
// artists; the album searched for is among them.
QList<LibraryAlbum> albumsOf(int count)
{
    std::mt19937 random(20240715);
    QList<LibraryAlbum> albums;
    for (int i = 0; i < count; ++i) {
        QString title = words(random, 1 + int(random() % 4));
        if (random() % 5 == 0)
            title += QStringLiteral(" (Remastered %1)").arg(1990 + int(random() % 30));
        albums.append({QString::number(i), title, words(random, 2) + QStringLiteral(" Band")});
    }
    albums[count / 2] = {QStringLiteral("wanted"), QStringLiteral("Velvet Night Songs"), QStringLiteral("The Echo Band")};
    return albums;
}

class MemoryLibrary final : public MusicLibrary {
public:
    explicit MemoryLibrary(QList<LibraryAlbum> albums) : _albums(std::move(albums)) {}
    QCoro::Task<MusicLibraryAccess> status() override { co_return MusicLibraryAccess::authorized; }
    QCoro::Task<MusicLibraryAccess> requestAccess() override { co_return MusicLibraryAccess::authorized; }
    QCoro::Task<QList<LibraryAlbum>> albums() override { co_return QList<LibraryAlbum>(_albums); }
    QCoro::Task<QList<LibraryTrack>> tracks(QString) override { co_return QList<LibraryTrack>(); }
    QCoro::Task<LibraryPlayback> play(QString, QString) override { co_return LibraryPlayback::inApp; }
    QCoro::Task<void> open(QString) override { co_return; }
    QCoro::Task<void> stop() override { co_return; }

private:
    QList<LibraryAlbum> _albums;
};

const ListenQuery kQuery{QStringLiteral("Echo Band"), QStringLiteral("Velvet Night Songs (Deluxe)"), std::nullopt};

void BM_LibraryMatcherFind(benchmark::State &state)
{
    LibraryMatcher matcher(std::make_shared<MemoryLibrary>(albumsOf(int(state.range(0)))),
                           [] { return QDateTime::fromSecsSinceEpoch(0); });
    // The list is read once and then kept, as within the ten minutes of a sheet's searches.
    QCoro::waitFor(matcher.find(kQuery));
    for (auto _ : state) {
        const std::optional<ListenAlbum> found = QCoro::waitFor(matcher.find(kQuery));
        if (!found || found->id != QLatin1String("wanted"))
            state.SkipWithError("the album searched for was not found");
    }
}

void BM_Baseline_BareTextSimilarity(benchmark::State &state)
{
    const QList<LibraryAlbum> albums = albumsOf(int(state.range(0)));
    for (auto _ : state) {
        for (const LibraryAlbum &album : albums)
            benchmark::DoNotOptimize(textSimilarity(kQuery.title, album.title));
    }
}

} // namespace

BENCHMARK(BM_Baseline_BareTextSimilarity)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryMatcherFind)->Arg(5000)->Unit(benchmark::kMillisecond);

QUORVALE_BENCHMARK_MAIN();
