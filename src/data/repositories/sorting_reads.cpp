/*
 * Reads live rows of the collection and turns them into the values that sorting works on. A row is
 * looked up by column alias, small helpers decode cells that may be NULL, and sortableCopyOf
 * builds one copy from them. Both copy reads share one SELECT, so they agree on which copies count
 * and how they are filled. snapshot puts the separate reads together on the connection it is
 * given, and results are not cached between calls. setPref is the one write and takes a sync
 * transaction instead of a connection.
 */
#include "data/repositories/sorting_reads.h"

#include "data/db/column_codec.h"
#include "data/db/database_connection.h"
#include "data/db/string_list_converter.h"
#include "data/db/tables.h"
#include "data/sync/sync_transaction.h"
#include "domain/compartment_names.h"

namespace quorvale {

namespace {

std::optional<QString> optionalText(const SqlRow &row, const QString &key)
{
    std::optional<QString> value;
    column::read(value, row, key);
    return value;
}

// Read as 64 bits, then narrowed, so the stored number must fit an int. An absent value stays
// absent instead of turning into 0, which lets callers choose their own fallback.
std::optional<int> optionalInt(const SqlRow &row, const QString &key)
{
    std::optional<qint64> value;
    column::read(value, row, key);
    return value ? std::optional<int>(int(*value)) : std::nullopt;
}

std::optional<qint64> optionalLong(const SqlRow &row, const QString &key)
{
    std::optional<qint64> value;
    column::read(value, row, key);
    return value;
}

QStringList textList(const SqlRow &row, const QString &key)
{
    const QVariant value = row.value(key);
    // NULL becomes an empty list here, so the converter is not asked to parse it.
    return value.isNull() ? QStringList() : column::toTextList(value);
}

// The inner joins drop a copy whose edition or release is deleted, while the LEFT JOIN keeps one
// without a live artist, with NULL artist columns. The artist's deleted test must stay in the ON
// clause, because in WHERE it would drop those copies. The subquery takes the first live credit by
// position; joining release_artists directly would return a copy once per credited artist. The
// text ends inside the WHERE clause so that withIds can be appended.
const QString copiesSql = QStringLiteral(
    "SELECT c.id AS copy_id, c.compartment_id, c.position, e.id AS edition_id, e.media_type, e.year, "
    "e.format, e.disc_count, e.label, e.catalog_number, e.country, c.created_at, c.purchase_date, c.rating, "
    "r.id AS release_id, r.title, r.artist_display, r.original_year, r.genres, r.styles, r.compilation, "
    "a.id AS artist_id, a.sort_name, a.main_genre_id "
    "FROM copies c "
    "JOIN editions e ON e.id = c.edition_id AND e.deleted = 0 "
    "JOIN releases r ON r.id = e.release_id AND r.deleted = 0 "
    "LEFT JOIN artists a ON a.deleted = 0 AND a.id = (SELECT ra.artist_id FROM release_artists ra "
    "WHERE ra.release_id = r.id AND ra.deleted = 0 ORDER BY ra.position LIMIT 1) "
    "WHERE c.deleted = 0");

// The ids go in as one JSON array.
const QString withIds = QStringLiteral(" AND c.id IN (SELECT value FROM json_each(?))");

// Shelves come first in the order, then the compartments within them; names settle equal
// sort_order values.
const QString slotsSql = QStringLiteral(
    "SELECT k.id, k.name, k.capacity, k.media, s.name AS shelf FROM compartments k "
    "JOIN shelves s ON s.id = k.shelf_id AND s.deleted = 0 WHERE k.deleted = 0 "
    "ORDER BY s.sort_order, s.name, k.sort_order, k.name");

// Expects the aliases of copiesSql. They are matched as strings at run time, so an alias renamed
// there must be renamed here too.
SortableCopy sortableCopyOf(const SqlRow &row)
{
    SortableCopy copy;
    copy.copyId = column::toText(row.value(QStringLiteral("copy_id")));
    copy.editionId = column::toText(row.value(QStringLiteral("edition_id")));
    copy.releaseId = column::toText(row.value(QStringLiteral("release_id")));
    copy.mediaType = parseEnum<MediaType>(column::toText(row.value(QStringLiteral("media_type"))));
    copy.title = column::toText(row.value(QStringLiteral("title")));
    copy.artistDisplay = column::toText(row.value(QStringLiteral("artist_display")));
    copy.artistId = optionalText(row, QStringLiteral("artist_id"));
    copy.sortName = optionalText(row, QStringLiteral("sort_name"));
    copy.mainGenreId = optionalText(row, QStringLiteral("main_genre_id"));
    // The release's original year wins and the edition's year only fills a gap: 1973 with a 2011
    // edition gives 1973, NULL with 2011 gives 2011.
    copy.year = optionalInt(row, QStringLiteral("original_year"));
    if (!copy.year)
        copy.year = optionalInt(row, QStringLiteral("year"));
    copy.genres = textList(row, QStringLiteral("genres"));
    copy.styles = textList(row, QStringLiteral("styles"));
    // Without a stored mark the field keeps the value SortableCopy starts with.
    std::optional<bool> compilation;
    column::read(compilation, row, QStringLiteral("compilation"));
    if (compilation)
        copy.compilation = *compilation;
    copy.compartmentId = optionalText(row, QStringLiteral("compartment_id"));
    copy.position = optionalInt(row, QStringLiteral("position"));
    // Parsing the format needs the media type, so mediaType must already be set.
    copy.format = parseReleaseFormat(column::toText(row.value(QStringLiteral("format"))), copy.mediaType);
    // Only a missing count becomes 1; a stored number is taken as it is.
    copy.discCount = optionalInt(row, QStringLiteral("disc_count")).value_or(1);
    copy.label = optionalText(row, QStringLiteral("label"));
    copy.catalogNumber = optionalText(row, QStringLiteral("catalog_number"));
    copy.country = optionalText(row, QStringLiteral("country"));
    copy.createdAt = optionalLong(row, QStringLiteral("created_at")).value_or(0);
    copy.purchaseDate = optionalLong(row, QStringLiteral("purchase_date"));
    copy.rating = optionalInt(row, QStringLiteral("rating"));
    return copy;
}

QList<SortableCopy> sortableCopiesOf(const SqlRows &rows)
{
    QList<SortableCopy> copies;
    copies.reserve(rows.size());
    for (const SqlRow &row : rows)
        copies.append(sortableCopyOf(row));
    return copies;
}

} // namespace

// Covers the tables that the reads in snapshot query, and watchSnapshot follows exactly this set.
// A table added to one of those queries must be added here too, or changes to it would not refresh
// the live snapshot.
const QSet<QString> &SortingReads::tables()
{
    static const QSet<QString> names{
        QStringLiteral("main_genres"), QStringLiteral("placement_rules"), QStringLiteral("synced_prefs"),
        QStringLiteral("artists"),     QStringLiteral("release_artists"), QStringLiteral("releases"),
        QStringLiteral("editions"),    QStringLiteral("copies"),          QStringLiteral("shelves"),
        QStringLiteral("compartments"),
    };
    return names;
}

SortingSnapshot SortingReads::snapshot(DatabaseConnection &c)
{
    SortingSnapshot snapshot;
    snapshot.config = config(c);
    snapshot.copies = sortableCopies(c);
    snapshot.rules = rules(c);
    snapshot.compartmentSlots = compartmentSlots(c);
    snapshot.compartmentOrder = compartmentOrder(c);
    return snapshot;
}

SortingConfig SortingReads::config(DatabaseConnection &c)
{
    SortingConfig config;
    config.genres = genres(c);
    // An unset preference reaches the parser as an empty string, so parseCompilationMode decides
    // the default.
    config.compilationMode = parseCompilationMode(pref(c, SortingPrefs::compilations).value_or(QString()));
    // On unless the stored text is exactly "false": an absent preference compares unequal to the
    // string and so gives true.
    config.soundtracksAsCompilations = pref(c, SortingPrefs::soundtracksAsCompilations) != QStringLiteral("false");
    return config;
}

QList<MainGenre> SortingReads::genres(DatabaseConnection &c)
{
    QList<MainGenre> genres;
    // The index is the list's size before the append, so gaps in the stored order close up:
    // sort_order 0, 4, 9 becomes 0, 1, 2.
    for (const MainGenreRow &row :
         c.selectRows<MainGenresTable>(QStringLiteral("WHERE deleted = 0 ORDER BY sort_order, name")))
        genres.append({row.id, row.name, row.aliases, int(genres.size())});
    return genres;
}

QList<SortableCopy> SortingReads::sortableCopies(DatabaseConnection &c) { return sortableCopiesOf(c.select(copiesSql)); }

QList<SortableCopy> SortingReads::sortableCopiesById(DatabaseConnection &c, const QSet<QString> &copyIds)
{
    if (copyIds.isEmpty())
        return {};
    // A single bound parameter carries the whole set, so the statement stays the same however many
    // ids are asked for.
    return sortableCopiesOf(c.select(copiesSql + withIds, {StringListConverter::toSql(copyIds.values())}));
}

QHash<QString, PlacementRule> SortingReads::rules(DatabaseConnection &c)
{
    QHash<QString, PlacementRule> rules;
    for (const PlacementRuleRow &row : c.selectRows<PlacementRulesTable>(QStringLiteral("WHERE deleted = 0"))) {
        // A live row without compartments counts as no rule, so callers find either a usable rule
        // or none.
        if (row.compartmentIds.isEmpty())
            continue;
        PlacementRule rule{row.target, parseEnum<SortMedium>(row.mediaType), row.compartmentIds};
        rules.insert(rule.key(), rule);
    }
    return rules;
}

QList<CompartmentSlot> SortingReads::compartmentSlots(DatabaseConnection &c)
{
    QList<CompartmentSlot> found;
    for (const SqlRow &row : c.select(slotsSql)) {
        CompartmentSlot slot;
        slot.id = column::toText(row.value(QStringLiteral("id")));
        slot.label = column::toText(row.value(QStringLiteral("shelf"))) + QStringLiteral(" · ")
                     + compartmentDisplayName(column::toText(row.value(QStringLiteral("name"))));
        // A NULL capacity stays unset, which keeps it distinct from a capacity of 0.
        slot.capacity = optionalInt(row, QStringLiteral("capacity"));
        slot.media = enumByName<CompartmentMedia>(column::toText(row.value(QStringLiteral("media"))));
        found.append(slot);
    }
    return found;
}

std::optional<QString> SortingReads::pref(DatabaseConnection &c, const QString &key)
{
    const QVariant value =
        c.selectValue(QStringLiteral("SELECT value FROM synced_prefs WHERE id = ? AND deleted = 0"), {key});
    // A missing row, a deleted one and a stored NULL all come out as none.
    return value.isNull() ? std::nullopt : std::optional<QString>(column::toText(value));
}

// The key is the row's id, so setting a preference again updates the same row.
void SortingReads::setPref(SyncTransaction &t, const QString &key, const QString &value)
{
    SyncedPrefsCompanion row;
    row.id = key;
    row.value = value;
    // A preference removed earlier (here or on another device) comes back with the new value.
    row.deleted = false;
    t.upsert(row);
}

CompartmentOrder SortingReads::compartmentOrder(DatabaseConnection &c)
{
    return parseEnum<CompartmentOrder>(pref(c, SortingPrefs::compartmentOrder).value_or(QString()));
}

} // namespace quorvale
