// A mutation fuzzer for the readers of outside input. Each run starts from the valid samples of one
// reader's seed folder, mutates them (bits, bytes, cut and copied ranges, deep nesting, extreme
// numbers, bad escapes) and feeds every result to the reader. A refusal is any std::exception; the
// run fails on a crash (the input is written to "<reader>-crash.bin"), on an input that takes more
// than five seconds ("<reader>-hang.bin") or on anything thrown that is no std::exception. The
// address space is capped at 1 GiB, so an input that would take the memory fails the run too.
//
//   reader_fuzz READER SEED_FOLDER SECONDS [RANDOM_SEED]
#include "core/gzip.h"
#include "l10n/l10n_lookup.h"
#include "services/import_export/backup_manifest.h"
#include "services/listen/online_preview_service.h"
#include "services/metadata/discogs_provider.h"
#include "services/metadata/json_fields.h"
#include "services/metadata/musicbrainz_provider.h"
#include "services/sync/sync_storage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace quorvale;

namespace {

using Reader = std::function<void(const QByteArray &)>;
using Clock = std::chrono::steady_clock;

constexpr rlim_t addressLimit = rlim_t(1) << 30;
constexpr auto hangLimit = std::chrono::seconds(5);
constexpr std::size_t poolLimit = 256;
// Inputs stay below this, and only smaller ones breed, so that repeated insertions cannot make the
// run's own memory grow for as long as it runs.
constexpr qsizetype inputLimit = 4 << 20;
constexpr qsizetype breedingLimit = 256 << 10;

const QUrl coverArt(QStringLiteral("https://art.example"));

// Each reader as the application calls it on bytes from outside.
const std::map<std::string, Reader> &readers()
{
    static const std::map<std::string, Reader> table{
        {"change_file",
         [](const QByteArray &bytes) {
             // Mutated JSON is packed as a writer would; a mutated packed sample goes in as it is.
             const bool raw = bytes.startsWith("\x1f\x8b");
             SyncStorage::readChangeFile(raw ? bytes : Gzip::compress(bytes, 1), QStringLiteral("device-b"));
         }},
        {"device_file", [](const QByteArray &bytes) { SyncStorage::readDeviceFile(bytes); }},
        {"format", [](const QByteArray &bytes) { SyncStorage::readFormat(bytes); }},
        {"discogs_release",
         [](const QByteArray &bytes) { DiscogsProvider::releaseFromJson(json::requiredObject(bytes, "a Discogs answer")); }},
        {"discogs_search",
         [](const QByteArray &bytes) {
             const Json answer = json::requiredObject(bytes, "a Discogs answer");
             json::mapEach(json::list(answer, "results"), "Discogs", &DiscogsProvider::candidateFromSearch);
         }},
        {"musicbrainz_release",
         [](const QByteArray &bytes) {
             MusicBrainzProvider::releaseFromLookup(json::requiredObject(bytes, "a MusicBrainz answer"), coverArt);
         }},
        {"musicbrainz_search",
         [](const QByteArray &bytes) {
             const Json answer = json::requiredObject(bytes, "a MusicBrainz answer");
             json::mapEach(json::list(answer, "releases"), "MusicBrainz",
                           [](const Json &release) { return MusicBrainzProvider::candidateFromSearch(release, coverArt); });
         }},
        {"preview",
         [](const QByteArray &bytes) {
             const Json answer = json::decode(bytes);
             OnlinePreviewService::_itunesAlbum(answer.is_object() ? answer : Json::object(), true);
             OnlinePreviewService::_itunesAlbum(answer.is_object() ? answer : Json::object(), false);
         }},
        {"backup_manifest", [](const QByteArray &bytes) { backup_format::readManifest(bytes, true); }},
    };
    return table;
}

// What a crash or a hang writes out: the input in hand, kept where a signal handler can reach it.
std::string crashPath;
std::string hangPath;
std::atomic<const QByteArray *> current{nullptr};
std::atomic<Clock::rep> startedAt{0};

void writeInput(const std::string &path)
{
    const QByteArray *input = current.load();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || !input)
        return;
    const char *data = input->constData();
    qsizetype left = input->size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written <= 0)
            break;
        data += written;
        left -= written;
    }
    ::close(fd);
}

void onCrash(int signal)
{
    writeInput(crashPath);
    static const char text[] = "reader_fuzz: crashed; the input is in the crash file\n";
    [[maybe_unused]] const ssize_t ignored = ::write(2, text, sizeof text - 1);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

class Mutator {
public:
    Mutator(std::uint64_t seed, const std::vector<QByteArray> &seeds) : _random(seed), _seeds(seeds) {}

    QByteArray next(const std::vector<QByteArray> &pool)
    {
        QByteArray bytes = pool.at(below(pool.size()));
        const std::size_t rounds = 1 + below(4);
        for (std::size_t i = 0; i < rounds; ++i)
            mutate(bytes);
        bytes.truncate(inputLimit);
        return bytes;
    }

private:
    std::size_t below(std::size_t n) { return n == 0 ? 0 : std::size_t(_random() % n); }
    qsizetype position(const QByteArray &bytes) { return qsizetype(below(std::size_t(bytes.size()) + 1)); }

    void mutate(QByteArray &bytes)
    {
        static const char structural[] = "{}[]\",:0123456789-+.eEtrufalsn\\ ";
        static const char *const tokens[] = {
            "1e999999", "-1e-999999", "18446744073709551616", "-9223372036854775809", "9223372036854775807",
            "0.000000000000000000001", "-0", "null", "true", "\"\\ud800\"", "\"\\u0000\"", "[]", "{}", "\"\"",
            "2147483648", "-2147483649", "1.5", "\"x\"", "[null]", "{\"\":null}"};
        switch (below(10)) {
        case 0: // one bit
            if (!bytes.isEmpty()) {
                const qsizetype at = qsizetype(below(std::size_t(bytes.size())));
                bytes[at] = char(bytes.at(at) ^ char(1 << below(8)));
            }
            break;
        case 1: // one byte, mostly structural
            if (!bytes.isEmpty()) {
                const qsizetype at = qsizetype(below(std::size_t(bytes.size())));
                bytes[at] = below(4) ? structural[below(sizeof structural - 1)] : char(below(256));
            }
            break;
        case 2: { // a range removed
            const qsizetype from = position(bytes);
            bytes.remove(from, qsizetype(below(std::size_t(bytes.size() - from) + 1)));
            break;
        }
        case 3: { // a range copied elsewhere
            const qsizetype from = position(bytes);
            const QByteArray part = bytes.mid(from, qsizetype(below(std::min<std::size_t>(4096, std::size_t(bytes.size() - from)) + 1)));
            bytes.insert(position(bytes), part);
            break;
        }
        case 4: { // a piece of another sample
            const QByteArray &other = _seeds.at(below(_seeds.size()));
            const qsizetype from = position(other);
            bytes.insert(position(bytes), other.mid(from, qsizetype(below(std::size_t(other.size() - from) + 1))));
            break;
        }
        case 5: { // deep nesting, closed or not
            const qsizetype depth = qsizetype(1 + below(below(2) ? 300 : 200000));
            const bool object = below(2);
            const QByteArray open = object ? QByteArray("{\"a\":").repeated(depth) : QByteArray(depth, '[');
            const QByteArray close = below(2) ? QByteArray(depth, object ? '}' : ']') : QByteArray();
            const qsizetype at = position(bytes);
            bytes.insert(at, open + "1" + close);
            break;
        }
        case 6: // an extreme or odd value
            bytes.insert(position(bytes), tokens[below(std::size(tokens))]);
            break;
        case 7: // cut short
            bytes.truncate(position(bytes));
            break;
        case 8: { // a value replaced by another type
            const qsizetype colon = bytes.indexOf(':', position(bytes));
            if (colon >= 0) {
                const qsizetype end = qsizetype(colon + 1 + below(16));
                bytes.replace(colon + 1, std::min(end, bytes.size()) - colon - 1, tokens[below(std::size(tokens))]);
            }
            break;
        }
        default: // a long run of one byte
            bytes.insert(position(bytes), QByteArray(qsizetype(1 + below(100000)), structural[below(sizeof structural - 1)]));
            break;
        }
    }

    std::mt19937_64 _random;
    const std::vector<QByteArray> &_seeds;
};

std::vector<QByteArray> loadSeeds(const QString &folder)
{
    std::vector<QByteArray> seeds;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            seeds.push_back(file.readAll());
    }
    return seeds;
}

void capAddressSpace()
{
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > addressLimit) {
        limit.rlim_cur = addressLimit;
        setrlimit(RLIMIT_AS, &limit);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: reader_fuzz READER SEED_FOLDER SECONDS [RANDOM_SEED]\n");
        return 2;
    }
    capAddressSpace();
    QCoreApplication app(argc, argv);
    // Left-out search results are expected here by the thousand.
    QLoggingCategory::setFilterRules(QStringLiteral("quorvale.catalogue.warning=false"));
    setCurrentL10n(lookupAppLocalizations(QStringLiteral("en")));
    const std::string name = argv[1];
    const auto found = readers().find(name);
    if (found == readers().end()) {
        std::fprintf(stderr, "reader_fuzz: no reader \"%s\"\n", name.c_str());
        return 2;
    }
    const Reader &reader = found->second;
    const std::vector<QByteArray> seeds = loadSeeds(QString::fromLocal8Bit(argv[2]));
    if (seeds.empty()) {
        std::fprintf(stderr, "reader_fuzz: no samples in %s\n", argv[2]);
        return 2;
    }
    const auto seconds = std::chrono::seconds(std::stoll(argv[3]));
    const std::uint64_t randomSeed = argc == 5 ? std::stoull(argv[4]) : std::uint64_t(std::random_device{}());
    crashPath = name + "-crash.bin";
    hangPath = name + "-hang.bin";
    for (const int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL})
        std::signal(signal, onCrash);

    std::atomic<bool> done{false};
    std::thread watchdog([&done] {
        while (!done.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const Clock::rep started = startedAt.load();
            if (started != 0 && Clock::now() - Clock::time_point(Clock::duration(started)) > hangLimit) {
                writeInput(hangPath);
                std::fprintf(stderr, "reader_fuzz: an input took more than 5 s; it is in %s\n", hangPath.c_str());
                std::_Exit(3);
            }
        }
    });

    std::vector<QByteArray> pool = seeds;
    Mutator mutator(randomSeed, seeds);
    long long runs = 0;
    long long accepted = 0;
    Clock::duration slowest{};
    const Clock::time_point end = Clock::now() + seconds;
    int status = 0;
    // The samples themselves first: a reader that refuses its own valid input is broken too.
    for (const QByteArray &seed : seeds) {
        try {
            reader(seed);
        } catch (const std::exception &error) {
            std::fprintf(stderr, "reader_fuzz: a seed sample is refused: %s\n", error.what());
            status = 1;
        }
    }
    while (status == 0 && Clock::now() < end) {
        const QByteArray input = mutator.next(pool);
        current.store(&input);
        const Clock::time_point started = Clock::now();
        startedAt.store(started.time_since_epoch().count());
        try {
            reader(input);
            ++accepted;
            const bool breeds = input.size() <= breedingLimit;
            if (breeds && pool.size() < poolLimit)
                pool.push_back(input);
            else if (breeds)
                pool[std::size_t(runs) % poolLimit] = input;
        } catch (const std::exception &) {
            // Refused: what every reader must do with what it cannot use.
        } catch (...) {
            writeInput(crashPath);
            std::fprintf(stderr, "reader_fuzz: something that is no std::exception was thrown; the input is in %s\n",
                         crashPath.c_str());
            status = 1;
        }
        startedAt.store(0);
        current.store(nullptr);
        slowest = std::max(slowest, Clock::now() - started);
        ++runs;
    }
    done.store(true);
    watchdog.join();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("reader_fuzz %s: %lld inputs (%lld accepted, %lld refused), random seed %llu, slowest %lld ms, "
                "peak memory %ld MiB\n",
                name.c_str(), runs, accepted, runs - accepted, static_cast<unsigned long long>(randomSeed),
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(slowest).count()),
                usage.ru_maxrss / 1024);
    return status;
}
