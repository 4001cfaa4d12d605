/*
 * Seeds shelves, compartments and copies for the repository tests and reads the outcome back as
 * short strings. A test chains setters on a seed value, and the world turns it into linked
 * release, edition and copy rows through its `write`. Readers query the tables directly, so
 * expectations compare plain text such as "A:1" instead of model objects. Shelves and compartments
 * are rows of their own, and seeding a copy creates neither. Change-log readers work with a mark:
 * take the last sequence number first, act, then ask what came after it.
 */
#pragma once

#include "core/normalize.h"
#include "data/db/string_list_converter.h"
#include "data/sync/sync_test_support.h"

#include <QStringList>
#include <QVariant>

#include <optional>

namespace quorvale::test {

// One copy to seed, with its own release and edition ("r-" and "e-" + id); built by chaining.
struct SeedCopy {
    explicit SeedCopy(QString copyId) : id(std::move(copyId)) {}

    SeedCopy &by(const QString &value) { artist = value; return *this; }
    SeedCopy &titled(const QString &value) { title = value; return *this; }
    SeedCopy &from(int value) { year = value; return *this; }
    // Sets both fields on every call, so a later call without `at` clears an earlier position:
    // `in("k1", 3).in("k2")` ends in k2 with no position.
    SeedCopy &in(const QString &compartmentId, std::optional<int> at = std::nullopt)
    {
        compartment = compartmentId;
        position = at;
        return *this;
    }
    // Media and format are separate edition columns; changing just one would leave a cd with the
    // format "lp", or the reverse.
    SeedCopy &asCd() { media = QStringLiteral("cd"); format = QStringLiteral("cd"); return *this; }
    // Leaving out the catalog value resets it to null, even when an earlier call had set one.
    SeedCopy &labelled(const QVariant &labelValue, const QVariant &catalogValue = {})
    {
        label = labelValue;
        catalogNumber = catalogValue;
        return *this;
    }
    SeedCopy &tagged(const QStringList &value) { genres = value; return *this; }
    // Credits the release to the artist row, first; `by` still sets the artist line.
    SeedCopy &credited(const QString &artistId) { artist = artistId; creditedArtist = artistId; return *this; }
    SeedCopy &asCompilation() { compilation = true; return *this; }

    QString id;
    QString artist = QStringLiteral("Artist");
    QString title = QStringLiteral("Album");
    // Unset is written as an explicit null, unlike an unset compartment or position, whose column
    // is left out of the write.
    std::optional<int> year;
    std::optional<QString> compartment;
    std::optional<int> position;
    QString media = QStringLiteral("vinyl");
    QString format = QStringLiteral("lp");
    QVariant label;
    QVariant catalogNumber;
    QStringList genres;
    // Three states: unset is written as null, which stays distinct from an explicit false.
    std::optional<bool> compilation;
    std::optional<QString> creditedArtist;
};

// A database with a writer, seeded through the writer like the application writes it.
struct ShelfWorld : SyncDevice {
    ShelfWorld() : SyncDevice(QStringLiteral("dev1")) {}

    void shelf(const QString &id, const QString &name = QStringLiteral("Shelf"), int order = 0)
    {
        write(QStringLiteral("shelves"), id, {{QStringLiteral("name"), name}, {QStringLiteral("sort_order"), order}});
    }
    void compartment(const QString &id, const QString &shelfId, int order = 0,
                     const QString &name = QStringLiteral("Compartment A"))
    {
        write(QStringLiteral("compartments"), id,
              {{QStringLiteral("shelf_id"), shelfId}, {QStringLiteral("name"), name}, {QStringLiteral("sort_order"), order}});
    }
    // Writes parents before the rows that name them: release, edition, the optional artist credit,
    // then the copy. The copy keeps the bare id, so seeding "A" gives r-A, e-A and copy A, and
    // tests can later edit "e-A" or hang a second copy on it.
    void copy(const SeedCopy &c)
    {
        const QString release = QStringLiteral("r-") + c.id;
        const QString edition = QStringLiteral("e-") + c.id;
        // The normalized columns are derived here from the same title and artist, so the two forms
        // cannot drift apart in a seeded row.
        write(QStringLiteral("releases"), release,
              {{QStringLiteral("title"), c.title},
               {QStringLiteral("title_norm"), normalizeText(c.title)},
               {QStringLiteral("artist_display"), c.artist},
               {QStringLiteral("artist_norm"), normalizeText(c.artist)},
               {QStringLiteral("original_year"), c.year ? QVariant(*c.year) : QVariant()},
               {QStringLiteral("genres"), StringListConverter::toSql(c.genres)},
               {QStringLiteral("compilation"), c.compilation ? QVariant(*c.compilation) : QVariant()}});
        write(QStringLiteral("editions"), edition,
              {{QStringLiteral("release_id"), release},
               {QStringLiteral("media_type"), c.media},
               {QStringLiteral("format"), c.format},
               {QStringLiteral("label"), c.label},
               {QStringLiteral("catalog_number"), c.catalogNumber}});
        // Without a credit the release has just its artist line and no row in release_artists.
        if (c.creditedArtist)
            write(QStringLiteral("release_artists"), QStringLiteral("ra-") + c.id,
                  {{QStringLiteral("release_id"), release}, {QStringLiteral("artist_id"), *c.creditedArtist}});
        // Location columns are added only when set. The two checks are independent, so a position
        // without a compartment is possible too.
        ColumnValues copy{{QStringLiteral("edition_id"), edition}};
        if (c.compartment)
            copy.append({QStringLiteral("compartment_id"), *c.compartment});
        if (c.position)
            copy.append({QStringLiteral("position"), *c.position});
        write(QStringLiteral("copies"), c.id, copy);
    }
    // Shelf "s1" with compartments "k1" and "k2".
    void twoCompartments(const QString &order = QStringLiteral("manual"))
    {
        shelf(QStringLiteral("s1"));
        compartment(QStringLiteral("k1"), QStringLiteral("s1"), 0);
        compartment(QStringLiteral("k2"), QStringLiteral("s1"), 1);
        // Written last, once both compartments exist; the default "manual" keeps positions as the
        // test seeds them.
        pref(QStringLiteral("shelves.compartmentOrder"), order);
    }
    void pref(const QString &key, const QString &value)
    {
        write(QStringLiteral("synced_prefs"), key, {{QStringLiteral("value"), value}});
    }
    // A compartment's live copies as "id:position" in position order (no position last, by id).
    QStringList contents(const QString &compartmentId)
    {
        // `position IS NULL` is 0 for numbered copies and 1 for the rest, which puts the rest
        // last; SQLite would otherwise sort nulls first.
        return rows(QStringLiteral("SELECT id || ':' || COALESCE(position, '-') FROM copies WHERE deleted = 0 AND "
                                   "compartment_id = ? ORDER BY position IS NULL, position, id"),
                    {compartmentId});
    }
    // A copy's location as "compartment:position" ("-" for none).
    QString location(const QString &copyId)
    {
        // Deleted copies are found as well, since nothing filters on `deleted`. An unknown id
        // yields an empty string, which differs from "-:-" for a copy without location.
        const QStringList found = rows(QStringLiteral("SELECT COALESCE(compartment_id, '-') || ':' || "
                                                      "COALESCE(position, '-') FROM copies WHERE id = ?"),
                                       {copyId});
        return found.value(0);
    }
    // Equal counts before and after a call show that it logged nothing.
    qint64 changeCount()
    {
        return rows(QStringLiteral("SELECT COUNT(*) FROM change_log")).value(0).toLongLong();
    }
    qint64 lastSeq()
    {
        // MAX over an empty log is null; COALESCE makes it 0, a mark that lies before the first
        // entry.
        return rows(QStringLiteral("SELECT COALESCE(MAX(seq), 0) FROM change_log")).value(0).toLongLong();
    }
    // The copies whose change-log entries after `afterSeq` wrote the position column, in order.
    QStringList positionChanges(qint64 afterSeq)
    {
        // The quotes in the pattern belong to the JSON key, so a longer key that merely contains
        // the word does not match. A copy written twice is listed twice.
        return rows(QStringLiteral("SELECT row_id FROM change_log WHERE seq > ? AND entity = 'copies' AND fields "
                                   "LIKE '%\"position\"%' ORDER BY seq"),
                    {afterSeq});
    }
};

} // namespace quorvale::test
