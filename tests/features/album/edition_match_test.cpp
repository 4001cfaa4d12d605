// How the album page turns an unlinked edition (or a typed query) into identification evidence,
// and which of the identified candidates it proposes.
#include "core/normalize.h"
#include "data/repositories/edition_detail.h"
#include "features/album/edition_match.h"
#include "services/metadata/metadata_exception.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quorvale;

namespace {

// An edition's artist and title become ScanEvidence as if they had been read from a sleeve, and an
// identification result is then filtered against the same edition. The tests check these two ends
// separately and run no identification in between. The defaults of hit name the album used by most
// match tests, so such a hit differs by id and score alone. editionMatches has three outcomes to
// keep apart: candidates, an empty list for no match, and a MetadataException when there are
// errors but no candidates.
EditionDetail edition(const QString &artist, const QString &title, std::optional<QString> catalogNumber = std::nullopt)
{
    EditionDetail detail;
    detail.edition.id = QStringLiteral("e1");
    detail.edition.mediaType = QStringLiteral("cd");
    detail.edition.catalogNumber = std::move(catalogNumber);
    detail.release.artistDisplay = artist;
    detail.release.title = title;
    return detail;
}

IdentifiedCandidate hit(const QString &id, double score, const QString &artist = QStringLiteral("Harbour Lights"),
                        const QString &title = QStringLiteral("Night Ferry"))
{
    IdentifiedCandidate found;
    found.candidate.id = id;
    found.candidate.artist = artist;
    found.candidate.title = title;
    found.score = score;
    return found;
}

QStringList ids(const QList<IdentifiedCandidate> &candidates)
{
    QStringList list;
    for (const auto &c : candidates)
        list.append(c.candidate.id);
    return list;
}

} // namespace

TEST(EditionEvidence, TheArtistLineLeadsTheTitleAndTheEnteredNumberComesFirstOnce)
{
    // The number stands both in the title and in its own field, which is what makes the check for
    // a single entry below meaningful.
    EditionDetail detail = edition("Harbour Lights", "Live SHZE 142", QStringLiteral("SHZE 142"));
    detail.edition.barcodeNorm = QStringLiteral("4006381333931");
    const ScanEvidence same = editionEvidence(detail);
    EXPECT_EQ(same.ocr.titleLines, (QStringList{"Harbour Lights", "Live SHZE 142"}));
    EXPECT_EQ(same.ocr.catalogNumbers, QStringList{"SHZE 142"});
    EXPECT_EQ(same.ocr.label, std::nullopt);
    // Only artist and title count as lines; the entered number is added to the text without
    // raising the count.
    EXPECT_EQ(same.ocr.lineCount, 2);
    EXPECT_EQ(same.barcode, QStringLiteral("4006381333931"));
    EXPECT_EQ(same.preferredMedia, MediaType::cd);
    // The text is not freed of repeats the way catalogNumbers is: the number occurs once within
    // the title and once more at the end.
    EXPECT_EQ(same.ocr.text, normalizeText("Harbour Lights Live SHZE 142") + " " + normalizeText("SHZE 142"));
    EXPECT_FALSE(same.frontPath);

    const ScanEvidence other = editionEvidence(edition("Harbour Lights", "Live SHZE 142", QStringLiteral("abc 1975")));
    // The entered number leads as it was typed, and the different one found in the title follows.
    EXPECT_EQ(other.ocr.catalogNumbers, (QStringList{"abc 1975", "SHZE 142"}));

    // "AMIGA" is a label the parser knows; the synthetic lines name none.
    const ScanEvidence none = editionEvidence(edition("Amiga Quartett", "Live"));
    EXPECT_EQ(none.ocr.label, std::nullopt);
    EXPECT_EQ(none.ocr.text, normalizeText("Amiga Quartett Live"));
    EXPECT_FALSE(none.barcode);
}

TEST(EditionEvidence, AnEmptyArtistGivesOnlyTheTitleLine)
{
    const ScanEvidence evidence = editionEvidence(edition("", "Night Ferry"));
    // An empty artist adds no empty line, which would otherwise take the leading place of the
    // title.
    EXPECT_EQ(evidence.ocr.titleLines, QStringList{"Night Ferry"});
    EXPECT_EQ(evidence.ocr.lineCount, 1);
}

TEST(EditionEvidence, ATypedQueryIsOneLineWithoutAnythingElse)
{
    const ScanEvidence evidence = queryEvidence("Harbour Lights Night Ferry");
    EXPECT_EQ(evidence.ocr.titleLines, QStringList{"Harbour Lights Night Ferry"});
    EXPECT_FALSE(evidence.barcode);
    // A typed query belongs to no edition, so there is no medium to prefer.
    EXPECT_FALSE(evidence.preferredMedia);
}

TEST(EditionMatches, OnlyTheSameAlbumAtAScoreOfAtLeastAHalfLessFiveHundredthsStaysTheBestFour)
{
    const EditionDetail detail = edition("Harbour Lights", "Night Ferry");
    IdentificationResult result;
    // Two hits fail on title or artist despite a score of 0.9. The limit of 0.45 is inclusive, so
    // b stays and c at 0.44 goes. Every ordered comparison with NaN is false, so the score check
    // must accept on a true comparison; rejecting on "below the limit" would let NaN through.
    result.candidates = {hit("a", 0.9),
                         hit("other title", 0.9, "Harbour Lights", "Something Else Entirely"),
                         hit("other artist", 0.9, "Nobody Known", "Night Ferry"),
                         hit("b", 0.45),
                         hit("c", 0.44),
                         hit("nan", std::numeric_limits<double>::quiet_NaN()),
                         hit("d", 0.6),
                         hit("e", 0.5),
                         hit("f", 0.46)};
    // The hits keep the order they came in and the list ends after four. That is why f is left out
    // although its 0.46 is above the 0.45 of b: a, b, d and e came first.
    EXPECT_EQ(ids(editionMatches(result, detail)), (QStringList{"a", "b", "d", "e"}));

    result.candidates = {hit("only", 0.7)};
    EXPECT_EQ(ids(editionMatches(result, detail)), QStringList{"only"});
}

TEST(EditionMatches, WithoutAnArtistOnlyTitlesAreCompared)
{
    IdentificationResult result;
    // With an empty artist the artist comparison is skipped, so a stranger's Night Ferry passes,
    // but a different title still drops out.
    result.candidates = {hit("any artist", 0.8, "Nobody Known", "Night Ferry"), hit("x", 0.8, "Nobody", "Elsewhere")};
    EXPECT_EQ(ids(editionMatches(result, edition("", "Night Ferry"))), QStringList{"any artist"});
}

TEST(EditionMatches, FailingCataloguesWithoutCandidatesAreAnOfflineFailure)
{
    const EditionDetail detail = edition("Harbour Lights", "Night Ferry");
    IdentificationResult failed;
    failed.errors = {"Discogs could not be reached", "MusicBrainz is busy"};
    try {
        editionMatches(failed, detail);
        // Reached only when nothing was thrown; without it a missing exception would pass
        // unnoticed.
        FAIL() << "no failure";
    } catch (const MetadataException &e) {
        // Of several errors the first one becomes the message.
        EXPECT_EQ(e.message(), "Discogs could not be reached");
        EXPECT_TRUE(e.offline());
        EXPECT_FALSE(e.unauthorized());
        EXPECT_FALSE(e.rateLimited());
    }
    // No catalogue at all: neither errors nor candidates, which is "no match".
    EXPECT_TRUE(editionMatches(IdentificationResult{}, detail).isEmpty());
    // Errors beside candidates are no failure.
    failed.candidates = {hit("a", 0.3)};
    // The hit at 0.3 is filtered out, so the list is empty here too. Whether to throw must
    // therefore depend on the candidates before filtering, not on what is left of them.
    EXPECT_TRUE(editionMatches(failed, detail).isEmpty());
}

TEST(EditionMatches, TheDismissalIsALocalSettingPerEdition)
{
    // The key is a fixed prefix and the edition's id; with another form, dismissals already stored
    // would no longer be found.
    EXPECT_EQ(enrichDismissedKey("0193a"), "enrich.dismissed.0193a");
}
