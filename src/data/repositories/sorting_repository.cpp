/*
 * Wraps the synchronous sorting reads and writes in tasks. Reads run a SortingReads function on
 * the database, while writes run a lambda that receives a sync transaction from the writer. A
 * change of several steps, such as deleting a genre or applying a plan, does them all inside one
 * run and calls the static overloads that take the transaction. Since the members return before
 * their task is awaited, the lambdas own copies of the arguments they need. The one object shared
 * between runs is the compartment positions, held by shared pointer.
 */
#include "data/repositories/sorting_repository.h"

#include "core/ids.h"
#include "data/db/app_database.h"
#include "data/db/tables.h"
#include "data/repositories/copy_locations.h"
#include "data/sync/sync_writer.h"
#include "domain/sorting/genre_classifier.h"

#include <algorithm>

// The asynchronous members hand their bodies to AppDatabase::run or SyncWriter::run and return the
// task without awaiting it, so no lambda is created inside a co_await expression.

namespace quorvale {

namespace {

// The alias arrays live as long as the object they initialise, which is enough for the static
// table below. An entry built as a local and returned by value would be left with a dangling list.
struct BuiltInGenre {
    const char *name;
    std::initializer_list<const char *> aliases;
};

// Stored exactly so, whatever the interface language.
const BuiltInGenre builtIns[] = {
    {"Rock", {"rock", "rock and roll", "krautrock", "grunge", "britpop", "psychedelic", "progressive", "shoegaze",
              "new wave", "indie", "alternative"}},
    {"Pop", {"pop", "synthpop", "europop", "chanson"}},
    {"Metal", {"metal", "heavy metal", "thrash", "doom"}},
    {"Punk", {"punk", "hardcore", "post punk"}},
    {"Blues", {"blues", "delta blues", "chicago blues"}},
    {"Jazz", {"jazz", "bebop", "hard bop", "swing", "big band", "fusion", "bossa nova"}},
    {"Reggae", {"reggae", "ska", "dub", "dancehall", "rocksteady"}},
    {"Funk / Soul", {"funk soul", "soul", "funk", "r and b", "rhythm and blues", "disco", "motown", "gospel"}},
    {"Hip-Hop", {"hip hop", "rap", "trap"}},
    {"Electronic", {"electronic", "electronica", "techno", "house", "ambient", "trance", "idm", "drum and bass",
                    "dubstep", "synthwave", "trip hop"}},
    {"Folk", {"folk", "folk world and country", "singer songwriter", "americana", "world"}},
    {"Country", {"country", "bluegrass"}},
    {"Klassik", {"classical", "klassik", "baroque", "opera", "orchestral", "chamber music", "romantic",
                 "modern classical"}},
    {"Schlager", {"schlager", "volksmusik"}},
    {"Latin", {"latin", "salsa", "samba", "tango", "cumbia"}},
    {"Soundtrack", {"soundtrack", "stage and screen", "score", "film score", "musical"}},
    {"Kinder", {"children s", "kinder", "hörspiel"}},
};

// deleteGenre walks this list to delete a genre's rules. A medium added to SortMedium must be
// added here as well, or its rule would outlive the genre.
const SortMedium allMedia[] = {SortMedium::lp, SortMedium::ep, SortMedium::cd};

} // namespace

SortingRepository::SortingRepository(AppDatabase &db, SyncWriter &writer)
    : _db(db), _writer(writer), _positions(CompartmentPositions::of(writer))
{
}

// Ids follow the table order, so Rock is "s0", Pop "s1" and Kinder "s16". They only serve to look
// a genre up again within this list; suggestGenres saves its picks under new ids.
QList<MainGenre> SortingRepository::builtInGenres()
{
    QList<MainGenre> genres;
    for (const BuiltInGenre &genre : builtIns) {
        QStringList aliases;
        // The table holds UTF-8 literals, some with letters outside ASCII such as "hörspiel",
        // hence the explicit decoding.
        for (const char *alias : genre.aliases)
            aliases.append(QString::fromUtf8(alias));
        const int index = int(genres.size());
        genres.append({QStringLiteral("s%1").arg(index), QString::fromUtf8(genre.name), aliases, index});
    }
    return genres;
}

QCoro::Task<SortingSnapshot> SortingRepository::snapshot()
{
    return _db.run([](DatabaseConnection &c) { return SortingReads::snapshot(c); });
}

// A refresh reads the whole snapshot again through snapshot(), not just the rows that changed.
std::shared_ptr<LiveStream<SortingSnapshot>> SortingRepository::watchSnapshot()
{
    return LiveStream<SortingSnapshot>::create(_db, SortingReads::tables(), [this] { return snapshot(); });
}

QCoro::Task<SortingConfig> SortingRepository::config()
{
    return _db.run([](DatabaseConnection &c) { return SortingReads::config(c); });
}

QCoro::Task<QList<MainGenre>> SortingRepository::genres()
{
    return _db.run([](DatabaseConnection &c) { return SortingReads::genres(c); });
}

QCoro::Task<QList<SortableCopy>> SortingRepository::sortableCopies()
{
    return _db.run([](DatabaseConnection &c) { return SortingReads::sortableCopies(c); });
}

QCoro::Task<QHash<QString, PlacementRule>> SortingRepository::rules()
{
    return _db.run([](DatabaseConnection &c) { return SortingReads::rules(c); });
}

QCoro::Task<QList<CompartmentSlot>> SortingRepository::compartmentSlots()
{
    return _db.run([](DatabaseConnection &c) { return SortingReads::compartmentSlots(c); });
}

QCoro::Task<std::optional<QString>> SortingRepository::pref(QString key)
{
    // The key is captured by value because the parameter is gone once this function has returned
    // its task. The same holds for the captures in the writes below.
    return _db.run([key](DatabaseConnection &c) { return SortingReads::pref(c, key); });
}

QCoro::Task<void> SortingRepository::setPref(QString key, QString value)
{
    return _writer.run([key, value](SyncTransaction &t) { SortingReads::setPref(t, key, value); });
}

// The earlier places come from the plan, not from the database, so the plan must still match the
// stored state when it is applied. Moving a copy from compartment A, position 3, to B, position 1,
// records (copy, A, 3) for restore and marks both A and B as touched.
QCoro::Task<QList<PreviousLocation>> SortingRepository::apply(ShelvingPlan plan)
{
    // The shared pointer is copied into the lambda, so the positions stay alive until the run is
    // done, even without the repository.
    return _writer.run([positions = _positions, moves = std::move(plan.moves)](SyncTransaction &t) {
        QList<PreviousLocation> previous;
        CompartmentIds touched;
        for (const PlannedMove &move : moves) {
            previous.append({move.copy.copyId, move.fromCompartment, move.fromPosition});
            touched.append(move.fromCompartment);
            touched.append(move.toCompartment);
        }
        for (const PlannedMove &move : moves)
            CopyLocations::write(t, move.copy.copyId, move.toCompartment, move.toPosition);
        // Arranging waits until the last copy is written, because halfway through the moves a
        // compartment may still hold copies that are about to leave or share a position with a new
        // arrival.
        positions->arrange(t, touched);
        return previous;
    });
}

QCoro::Task<void> SortingRepository::restore(QList<PreviousLocation> previous)
{
    return _writer.run([positions = _positions, previous = std::move(previous)](SyncTransaction &t) {
        CopyLocations::restore(t, *positions, previous);
    });
}

// The row id is built from target and medium, so each pair has one row, and saving the rule again
// updates it instead of adding a second.
void SortingRepository::setRule(SyncTransaction &t, const QString &target, SortMedium medium,
                                const QStringList &compartmentIds)
{
    const QString id = QStringLiteral("rule:") + PlacementRule::ruleKey(target, medium);
    // Without this check, deleteGenre, which clears the rule of each medium, would create rows
    // marked deleted for rules that were never set.
    if (compartmentIds.isEmpty()
        && t.connection().selectValue(QStringLiteral("SELECT 1 FROM placement_rules WHERE id = ?"), {id}).isNull())
        return;
    PlacementRulesCompanion row;
    row.id = id;
    row.target = target;
    row.mediaType = storedCode(medium);
    row.compartmentIds = compartmentIds;
    // Written in both directions: an empty list deletes the rule, and a filled one brings a
    // deleted rule back.
    row.deleted = compartmentIds.isEmpty();
    t.upsert(row);
}

QCoro::Task<void> SortingRepository::setRule(QString target, SortMedium medium, QStringList compartmentIds)
{
    // Passing the transaction first selects the static overload, which works inside the current
    // run; the member overload would start another one.
    return _writer.run([=](SyncTransaction &t) { setRule(t, target, medium, compartmentIds); });
}

QCoro::Task<void> SortingRepository::setRuleForAll(QStringList targets, SortMedium medium, QStringList compartmentIds)
{
    return _writer.run([=](SyncTransaction &t) {
        for (const QString &target : targets)
            setRule(t, target, medium, compartmentIds);
    });
}

// Name and aliases are trimmed and blank aliases dropped, so " soul " and "" are stored as just
// "soul". With an id the sort order is left unset, so an edited genre is not given a new place.
QString SortingRepository::saveGenre(SyncTransaction &t, const QString &name, const QStringList &aliases,
                                     const std::optional<QString> &id)
{
    QStringList kept;
    for (const QString &alias : aliases) {
        if (!alias.trimmed().isEmpty())
            kept.append(alias.trimmed());
    }
    MainGenresCompanion row;
    row.id = id.value_or(newId());
    row.name = name.trimmed();
    row.aliases = kept;
    // The count of live genres is the next free number as long as they are numbered from 0 without
    // gaps: with 0, 1 and 2 in use, the new genre gets 3.
    if (!id)
        row.sortOrder = t.connection().selectValue(QStringLiteral("SELECT COUNT(*) FROM main_genres WHERE deleted = 0")).toLongLong();
    t.upsert(row);
    return row.id.value();
}

QCoro::Task<QString> SortingRepository::saveGenre(QString name, QStringList aliases, std::optional<QString> id)
{
    return _writer.run([=](SyncTransaction &t) { return saveGenre(t, name, aliases, id); });
}

QCoro::Task<void> SortingRepository::deleteGenre(QString id)
{
    return _writer.run([id](SyncTransaction &t) {
        t.softDelete(MainGenresTable::name(), id);
        // A genre's rules have its id as their target, and an empty compartment list is how
        // setRule deletes.
        for (const SortMedium medium : allMedia)
            setRule(t, id, medium, {});
        // Artists marked deleted are included, so one that comes back later does not point to the
        // deleted genre.
        for (const SqlRow &row :
             t.connection().select(QStringLiteral("SELECT id FROM artists WHERE main_genre_id = ?"), {id}))
            setArtistGenre(t, row.at(0).toString(), std::nullopt);
    });
}

// The position in the list becomes the sort order. A genre left out keeps its old number and may
// tie with another, so callers should pass the full list.
QCoro::Task<void> SortingRepository::reorderGenres(QStringList ids)
{
    return _writer.run([ids](SyncTransaction &t) {
        for (qsizetype i = 0; i < ids.size(); ++i) {
            MainGenresCompanion row;
            row.id = ids.at(i);
            row.sortOrder = qint64(i);
            t.upsert(row);
        }
    });
}

// Each copy adds one to its strongest built-in genre, so two copies of a release count twice.
// Genres are then created from the highest count down. With Jazz 12, Rock 30 and Pop 12, Jazz
// counted before Pop, the order is Rock, Jazz, Pop; if Rock already exists, the other two are
// created and the result is 2.
QCoro::Task<int> SortingRepository::suggestGenres()
{
    return _writer.run([](SyncTransaction &t) {
        const QList<MainGenre> candidates = builtInGenres();
        const GenreClassifier classifier(candidates);
        QList<std::pair<QString, int>> counts; // in the order first counted
        for (const SortableCopy &copy : SortingReads::sortableCopies(t.connection())) {
            const std::optional<QString> strongest = classifier.strongest(classifier.scores(copy.genres, copy.styles));
            // A copy whose genres and styles match no built-in genre has no say in the counts.
            if (!strongest)
                continue;
            auto found = std::find_if(counts.begin(), counts.end(), [&](const auto &entry) { return entry.first == *strongest; });
            if (found == counts.end())
                counts.append({*strongest, 1});
            else
                ++found->second;
        }
        // Names are compared in lower case, so an existing "jazz" keeps "Jazz" from being created.
        // Only live genres are listed, so a deleted one can be suggested again, as a new row.
        QSet<QString> existing;
        for (const MainGenre &genre : SortingReads::genres(t.connection()))
            existing.insert(genre.name.toLower());
        // The order matters because saveGenre numbers new genres as they arrive, which puts the
        // most used first. The sort has to be stable to keep equal counts in the order first
        // counted.
        std::stable_sort(counts.begin(), counts.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
        int created = 0;
        for (const auto &[id, count] : counts) {
            const std::optional<MainGenre> genre = classifier.byId(id);
            if (!genre || existing.contains(genre->name.toLower()))
                continue;
            saveGenre(t, genre->name, genre->aliases, std::nullopt);
            ++created;
        }
        return created;
    });
}

// An empty genreId is still assigned to the row, which clears the stored genre; deleteGenre relies
// on that.
void SortingRepository::setArtistGenre(SyncTransaction &t, const QString &artistId, const std::optional<QString> &genreId)
{
    ArtistsCompanion row;
    row.id = artistId;
    row.mainGenreId = genreId;
    t.upsert(row);
}

QCoro::Task<void> SortingRepository::setArtistGenre(QString artistId, std::optional<QString> genreId)
{
    return _writer.run([=](SyncTransaction &t) { setArtistGenre(t, artistId, genreId); });
}

// The mark has three states: yes, no, and none, which takes an earlier mark away.
QCoro::Task<void> SortingRepository::setReleaseCompilation(QString releaseId, std::optional<bool> mark)
{
    return _writer.run([releaseId, mark](SyncTransaction &t) {
        ReleasesCompanion row;
        row.id = releaseId;
        row.compilation = mark;
        t.upsert(row);
    });
}

// Stored by name, the form that SortingReads::config hands to parseCompilationMode.
QCoro::Task<void> SortingRepository::setCompilationMode(CompilationMode mode)
{
    return setPref(SortingPrefs::compilations, enumName(mode));
}

// SortingReads::config compares with exactly "false", so the spelling here and there must stay the
// same.
QCoro::Task<void> SortingRepository::setSoundtracksAsCompilations(bool flag)
{
    return setPref(SortingPrefs::soundtracksAsCompilations, flag ? QStringLiteral("true") : QStringLiteral("false"));
}

} // namespace quorvale
