/*
 * Builds sorting inputs in memory and keeps them per size. CollectionSynthesiser first makes the
 * copies from a fixed random seed, then lays out compartments and the rules that point at them,
 * which needs no random draws. Names, years and genres are computed from artist and release
 * numbers, so copies that share a release agree on them, while the medium and the edition are
 * drawn per copy.
 */
#include "support/sorting_collection.h"

#include "domain/sorting/sort_groups.h"

#include <QStringList>

#include <algorithm>
#include <random>

namespace quorvale::bench {
namespace {

const QStringList kGenreTags = {"Rock", "Jazz", "Pop", "Electronic", "Classical", "Hip Hop",
                                "Folk, World, & Country", "Funk / Soul", "Blues", "Reggae",
                                "Stage & Screen", "Latin", "Non-Music"};
const QStringList kStyleTags = {"Progressive Rock", "Hard Bop", "Synth-pop", "Krautrock", "Techno", "Baroque",
                                "Soul-Jazz", "Indie Rock", "Ambient", "Score", "Free Jazz", "Punk", "Opera"};
const QStringList kSyllables = {"ka", "lo", "mi", "ran", "te", "vo", "sun", "del", "ar", "bel", "no", "qui", "zo", "ter"};

// Deterministic: the same size always gives the same collection.
class CollectionSynthesiser {
public:
    SortingCollection make(int copyCount)
    {
        SortingCollection collection;
        // The id g-jazz is also used as a main genre in copy(), so the two must match. Some tags
        // in kGenreTags, such as Reggae and Latin, are named by no entry here.
        collection.config.genres = {
            {"g-rock", "Rock", {}, 0},          {"g-jazz", "Jazz", {}, 1},
            {"g-pop", "Pop", {}, 2},            {"g-electronic", "Electronic", {"Techno"}, 3},
            {"g-classical", "Classical", {"Opera"}, 4}, {"g-hiphop", "Hip Hop", {}, 5},
            {"g-folk", "Folk", {"World", "Country"}, 6}, {"g-soul", "Soul", {"Funk", "Blues"}, 7},
        };
        const int artistCount = std::max(1, copyCount / 8);
        for (int i = 0; i < copyCount; ++i)
            collection.copies.append(copy(i, artistCount));
        planTargets(collection, std::max(1, copyCount / kCopiesPerCompartment));
        return collection;
    }

private:
    // Takes the remainder of the raw generator output. The standard fixes the output of mt19937
    // but not that of its distributions, so this gives the same numbers with every standard
    // library. n must be positive.
    int pick(int n) { return int(_random() % std::uint32_t(n)); }

    QString word(int seed) const
    {
        // Draws nothing, so one seed gives one word: two syllables for an even seed, three for an
        // odd one. Seed 1 picks indexes 1, 7 and 0, which gives "Lodelka".
        QString text;
        for (int k = 0; k < 2 + seed % 2; ++k)
            text += kSyllables[(seed / (k + 1) + k * 7) % kSyllables.size()];
        text[0] = text[0].toUpper();
        return text;
    }

    SortableCopy copy(int i, int artistCount)
    {
        SortableCopy c;
        c.copyId = QStringLiteral("copy-%1").arg(i, 6, 10, QLatin1Char('0'));
        const int artist = pick(artistCount);
        // Artist 3 owns releases 12 to 15, so release numbers of different artists never overlap.
        const int release = artist * 4 + pick(4); // a few releases per artist, some owned twice
        c.releaseId = QStringLiteral("release-%1").arg(release);
        c.editionId = c.releaseId + QStringLiteral("-e%1").arg(pick(2));
        c.title = word(release * 13) + QLatin1Char(' ') + word(release * 7 + 3);
        // About one copy in 25 is a compilation and keeps artistId, sortName and mainGenreId at
        // their defaults. The draw is made per copy, so copies of one release can differ in this.
        if (pick(25) == 0) {
            c.artistDisplay = QStringLiteral("Various Artists");
        } else {
            c.artistDisplay = (artist % 5 == 0 ? QStringLiteral("The ") : QString()) + word(artist) + QLatin1Char(' ')
                + word(artist * 31 + 1);
            c.artistId = QStringLiteral("artist-%1").arg(artist);
            if (artist % 3 == 0)
                c.sortName = word(artist * 31 + 1) + QStringLiteral(", ") + word(artist);
            if (artist % 20 == 0)
                c.mainGenreId = QStringLiteral("g-jazz");
        }
        // About one copy in 30 has no year; the others fall between 1955 and 2022.
        if (pick(30) != 0)
            c.year = 1955 + release % 68;
        c.genres = {kGenreTags[release % kGenreTags.size()]};
        if (release % 3 == 0)
            c.genres.append(kGenreTags[(release / 3) % kGenreTags.size()]);
        c.styles = {kStyleTags[(release * 5) % kStyleTags.size()]};
        // The limits are cumulative, so the shares are the differences: 60 in 100 are LPs, 8
        // double LPs, 10 seven-inch, 2 boxes, 18 CDs and 2 double CDs.
        const int medium = pick(100);
        c.format = medium < 60 ? ReleaseFormat::lp
            : medium < 68     ? ReleaseFormat::doubleLp
            : medium < 78     ? ReleaseFormat::inch7
            : medium < 80     ? ReleaseFormat::vinylBox
            : medium < 98     ? ReleaseFormat::cd
                              : ReleaseFormat::doubleCd;
        c.mediaType = mediaTypeOf(c.format);
        c.discCount = defaultDiscCount(c.format);
        c.createdAt = 1'600'000'000'000 + i;
        return c;
    }

    // One rule per group and medium, each over an equal run of compartments of its medium.
    static void planTargets(SortingCollection &collection, int compartmentCount)
    {
        QStringList targets;
        for (const MainGenre &genre : collection.config.genres)
            targets.append(genre.id);
        targets << SortGroups::compilations << SortGroups::other;
        const std::pair<SortMedium, CompartmentMedia> media[] = {
            {SortMedium::lp, CompartmentMedia::lp}, {SortMedium::ep, CompartmentMedia::ep}, {SortMedium::cd, CompartmentMedia::cd}};
        // Eight genres and two special groups with three media each make 30 rules.
        const int ruleCount = int(targets.size()) * 3;
        int next = 0;
        for (int r = 0; r < ruleCount; ++r) {
            // r % 3 walks through the media while r / 3 holds the group, so rules 0 to 2 belong to
            // the first genre.
            const auto [sortMedium, compartmentMedia] = media[r % 3];
            PlacementRule rule{targets[r / 3], sortMedium, {}};
            // Every rule gets at least one compartment.
            const int end = std::max(compartmentCount * (r + 1) / ruleCount, next + 1);
            // next carries on across rules, so no compartment is shared. With 1,000 compartments
            // the first rule takes 0 to 32 and the second 33 to 65; with fewer than 30 asked for,
            // 30 are still made, one per rule.
            for (; next < end; ++next) {
                const QString id = QStringLiteral("comp-%1").arg(next, 4, 10, QLatin1Char('0'));
                collection.compartments.append(CompartmentSlot{id, id, kCompartmentCapacity, compartmentMedia});
                rule.compartmentIds.append(id);
            }
            collection.rules.insert(rule.key(), rule);
        }
    }

    std::mt19937 _random{20240611};
};

} // namespace

const SortingCollection &sortingCollectionOf(int copyCount)
{
    static QHash<int, SortingCollection> made;
    // A new synthesiser starts from the same seed, so a collection doesn't depend on which sizes
    // were asked for before it.
    if (!made.contains(copyCount))
        made.insert(copyCount, CollectionSynthesiser().make(copyCount));
    return made[copyCount];
}

} // namespace quorvale::bench
