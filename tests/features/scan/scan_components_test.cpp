// The scan components' rules: score colours and the rounded percentage, the credit line per
// catalogue, the tile's facts and credit id, the ownership badge's text, and which scanner reads
// close the scanner page.
#include "features/candidates/candidate_tile.h"
#include "features/scan/scan_components.h"
#include "l10n/formats.h"
#include "l10n/l10n_lookup.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

using namespace quorvale;

namespace {

// Expected fills, shared by the score colour and the ownership badge: the badge shows green for
// the exact release and amber for another pressing.
const QColor green(0x2E, 0x9E, 0x5B);
const QColor amber(0xE0, 0xA1, 0x00);
const QColor grey(0x8A, 0x8A, 0x93);

// The current language is set through a free function and outlives a test, so each test starts by
// choosing English. The credit test ends in German and relies on the next SetUp to switch back.
class ScanComponents : public ::testing::Test {
protected:
    void SetUp() override { setCurrentL10n(lookupAppLocalizations(QStringLiteral("en"))); }
};

// Fills in only the source, id, title, artist and score. Year, label, catalogue number and format
// text stay unset, which the empty facts line checked further down depends on.
IdentifiedCandidate discogsHit(QString id, double score)
{
    IdentifiedCandidate found;
    found.candidate.source = MetadataSource::discogs;
    found.candidate.id = std::move(id);
    found.candidate.title = QStringLiteral("Night Ferry");
    found.candidate.artist = QStringLiteral("Harbour Lights");
    found.score = score;
    return found;
}

} // namespace

TEST_F(ScanComponents, ScoreColoursChangeAtTheirBoundsInclusive)
{
    struct Case {
        double score;
        QColor color;
    };
    // Each bound belongs to the better colour: 0.85 is still green while 0.849 is amber, and 0.5
    // is still amber while 0.4999 is grey. A score below zero falls into grey as well.
    const Case cases[] = {{1.0, green}, {0.85, green}, {0.849, amber}, {0.5, amber},
                          {0.4999, grey}, {0.0, grey}, {-0.2, grey}};
    for (const Case &test : cases) {
        EXPECT_EQ(scoreColor(test.score), test.color) << test.score;
        EXPECT_EQ(scoreColor(test.score).alpha(), 255);
    }
}

TEST_F(ScanComponents, PercentRoundsHalvesAwayFromZeroAndStaysInRange)
{
    struct Case {
        double score;
        int percent;
    };
    // 0.125 is exact in binary, so it gives precisely 12.5 and must become 13; rounding halves to
    // even would give 12. Results are held to 0 to 100, so 1.7 reads 100 and -0.3 reads 0. NaN
    // needs its own rule, because converting it to an integer is undefined in C++.
    const Case cases[] = {{0.0, 0},    {0.004, 0},  {0.005, 1},  {0.125, 13}, {0.845, 85},
                          {0.8449, 84}, {0.995, 100}, {1.0, 100}, {1.7, 100},  {-0.3, 0},
                          {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const Case &test : cases)
        EXPECT_EQ(confidencePercent(test.score), test.percent) << test.score;
}

TEST_F(ScanComponents, EachCatalogueHasItsCreditAndDiscogsStaysEnglish)
{
    struct Case {
        MetadataSource source;
        QString en;
        QString de;
    };
    const AppLocalizations &de = lookupAppLocalizations(QStringLiteral("de"));
    // The German column comes from the German catalogue itself, so these rows check which text is
    // picked and not its wording. Discogs is written out in both columns because its credit must
    // not be translated. Manual entries have no source to credit and expect an empty text.
    const Case cases[] = {
        {MetadataSource::musicBrainz, QStringLiteral("Data: MusicBrainz (CC0) · Covers: Cover Art Archive"),
         de.scanAttributionMusicBrainz()},
        {MetadataSource::discogs, QStringLiteral("Data provided by Discogs."), QStringLiteral("Data provided by Discogs.")},
        {MetadataSource::deezer, QStringLiteral("Data & cover: Deezer (digital release)"), de.scanAttributionDeezer()},
        {MetadataSource::appleMusic, QStringLiteral("Data & cover: Apple Music (digital release)"),
         de.scanAttributionAppleMusic()},
        {MetadataSource::manual, QString(), QString()},
    };
    for (const Case &test : cases)
        EXPECT_EQ(sourceAttribution(test.source), test.en) << enumName(test.source).toStdString();
    // sourceAttribution takes no language and follows the current one, so the same table is run
    // again after the switch.
    setCurrentL10n(de);
    for (const Case &test : cases)
        EXPECT_EQ(sourceAttribution(test.source), test.de) << enumName(test.source).toStdString();
    // The German column would also match if its catalogue merely repeated the English text; this
    // line rules that out for MusicBrainz.
    EXPECT_NE(sourceAttribution(MetadataSource::musicBrainz), cases[0].en);
    // The QML wrapper takes the source by name. An unknown name yields an empty text, and the
    // Discogs credit stays English although German is current here.
    EXPECT_EQ(ScanTextsQml().sourceAttribution(QStringLiteral("discogs")), QStringLiteral("Data provided by Discogs."));
    EXPECT_EQ(ScanTextsQml().sourceAttribution(QStringLiteral("nothing")), QString());
}

TEST_F(ScanComponents, TileFactsFollowTheirOrderAndTheCreditNeedsAnIntegerDiscogsId)
{
    // Every field that feeds the tile is set here, so the facts line appears at its full length.
    IdentifiedCandidate found = discogsHit(QStringLiteral("4321"), 0.9);
    found.candidate.formatText = QStringLiteral("Vinyl, LP");
    found.candidate.year = 1984;
    found.candidate.label = QStringLiteral("Tidewater");
    found.candidate.catalogNumber = QStringLiteral("TW 12");
    found.candidate.mediaType = MediaType::vinyl;
    found.candidate.format = ReleaseFormat::lp;
    found.reasons = {QStringLiteral("Barcode matches"), QStringLiteral("Title on the cover")};
    const QVariantMap tile = candidateTileData(found);
    // The order is format text, year, label, catalogue number, joined by a middle dot. Title and
    // artist are not part of the line.
    EXPECT_EQ(tile.value("facts").toString(), QStringLiteral("Vinyl, LP · 1984 · Tidewater · TW 12"));
    EXPECT_EQ(tile.value("key").toString(), QStringLiteral("discogs:4321"));
    EXPECT_EQ(tile.value("sourceName").toString(), QStringLiteral("discogs"));
    EXPECT_EQ(tile.value("media").toString(), QStringLiteral("vinyl"));
    EXPECT_EQ(tile.value("format").toString(), QStringLiteral("lp"));
    EXPECT_EQ(tile.value("percent").toInt(), 90);
    // The word comes from confidenceLabel, so a reworded label does not break this test; only the
    // way it is joined to the percentage is fixed.
    EXPECT_EQ(tile.value("confidence").toString(), confidenceLabel(0.9) + QStringLiteral(" · 90%"));
    EXPECT_EQ(tile.value("scoreColor").value<QColor>(), green);
    EXPECT_EQ(tile.value("reasons").toString(), QStringLiteral("Barcode matches, Title on the cover"));
    EXPECT_EQ(tile.value("discogsId").toString(), QStringLiteral("4321"));
    // Without an ownership argument the key is absent altogether, not present with an empty map.
    EXPECT_FALSE(tile.contains("owned"));

    struct Case {
        MetadataSource source;
        QString id;
        QString creditId;
    };
    // A credit id needs both the Discogs source and a whole number: "r4321" and "12.5" fail on the
    // number, and the MusicBrainz row fails on the source although its id is numeric.
    const Case credits[] = {{MetadataSource::discogs, QStringLiteral("r4321"), QString()},
                            {MetadataSource::discogs, QStringLiteral("12.5"), QString()},
                            {MetadataSource::discogs, QString(), QString()},
                            {MetadataSource::musicBrainz, QStringLiteral("4321"), QString()},
                            {MetadataSource::discogs, QStringLiteral("7"), QStringLiteral("7")}};
    for (const Case &test : credits) {
        IdentifiedCandidate other = discogsHit(test.id, 0.3);
        other.candidate.source = test.source;
        const QVariantMap data = candidateTileData(other);
        EXPECT_EQ(data.value("discogsId").toString(), test.creditId) << test.id.toStdString();
        // With no facts set the line is empty, so no stray separators are left behind.
        EXPECT_EQ(data.value("facts").toString(), QString());
    }
}

TEST_F(ScanComponents, OwnershipBadgeCountsCopiesAndNamesTheOtherPressingsMedium)
{
    struct Case {
        Ownership ownership;
        bool exact;
        QString text;
    };
    // The values are positional: exact match, number of copies, medium, and an optional place. The
    // count appears only above one, so 0 and 1 read the same while 3 adds "(3×)". The medium is
    // worded only for another pressing; the exact rows carry vinyl and never mention it.
    const Case cases[] = {
        {{true, 0, MediaType::vinyl, std::nullopt}, true, QStringLiteral("In your collection")},
        {{true, 1, MediaType::vinyl, std::nullopt}, true, QStringLiteral("In your collection")},
        {{true, 3, MediaType::vinyl, std::nullopt}, true, QStringLiteral("In your collection (3×)")},
        {{true, 1, MediaType::vinyl, QStringLiteral("Shelf A · 2")}, true,
         QStringLiteral("In your collection · Shelf A · 2")},
        {{false, 1, MediaType::cd, std::nullopt}, false, QStringLiteral("Album owned (other pressing, CD)")},
    };
    for (const Case &test : cases) {
        const QVariantMap badge = ownershipBadgeData(test.ownership);
        EXPECT_EQ(badge.value("exact").toBool(), test.exact);
        EXPECT_EQ(badge.value("text").toString(), test.text);
        EXPECT_EQ(badge.value("color").value<QColor>(), test.exact ? green : amber);
    }
    // Index 2 is the row with three copies, so reordering the table changes what this checks. The
    // tile nests the same badge map under "owned".
    const QVariantMap tile = candidateTileData(discogsHit(QStringLiteral("1"), 0.5), cases[2].ownership);
    EXPECT_EQ(tile.value("owned").toMap().value("text").toString(), QStringLiteral("In your collection (3×)"));
}

TEST_F(ScanComponents, TheScannerPageTakesTheFirstValidCodeWhileOnTopOnce)
{
    struct Read {
        const char *raw;
        bool shown;
        bool topmost;
        const char *accepted; // "" when ignored
    };
    // Each row runs on a fresh page.
    const Read reads[] = {
        {"4006381333931", true, true, "4006381333931"},  // valid EAN-13
        {"12345", true, true, ""},                        // five digits
        {"036000291452", true, true, "0036000291452"},    // UPC-A comes back as EAN-13
        {"4006381333932", true, true, ""},                // wrong check digit
        {"4006381333931", false, true, ""},               // the page is no longer shown
        {"4006381333931", true, false, ""},               // another page lies on top
        {"hello", true, true, ""},
        {"96385074", true, true, "96385074"},             // valid EAN-8
    };
    // The check digit decides between the two near-identical EAN-13 rows. For 400638133393 the odd
    // places sum to 20 and the even ones to 23; 20 + 3 × 23 = 89, so the last digit must be 1 and
    // a code ending in 2 is ignored. The twelve-digit UPC-A gains a leading zero to reach thirteen
    // digits.
    for (const Read &read : reads) {
        BarcodeScanGate gate;
        EXPECT_EQ(gate.accept(QString::fromLatin1(read.raw), read.shown, read.topmost), QString::fromLatin1(read.accepted))
            << read.raw;
        // The gate is done exactly when a code was accepted. Wrapping the pointer in QByteArray
        // compares the characters; a bare comparison with "" would compare addresses.
        EXPECT_EQ(gate.done(), QByteArray(read.accepted) != "") << read.raw;
    }

    // One gate now lives through a whole sequence. The rejected read leaves it open, the valid one
    // closes it, and the later EAN-8 is ignored although it is valid by itself. Calling close()
    // afterwards must not signal again, so the count stays at one.
    BarcodeScanGate gate;
    QSignalSpy done(&gate, &BarcodeScanGate::doneChanged);
    EXPECT_EQ(gate.accept(QStringLiteral("12345"), true, true), QString());
    EXPECT_EQ(gate.accept(QStringLiteral("4006381333931"), true, true), QStringLiteral("4006381333931"));
    EXPECT_EQ(gate.accept(QStringLiteral("96385074"), true, true), QString()); // closes once
    gate.close();
    EXPECT_EQ(done.count(), 1);

    // Closing without any read, as when the page is left by hand, also blocks later codes.
    BarcodeScanGate closed;
    closed.close();
    EXPECT_EQ(closed.accept(QStringLiteral("4006381333931"), true, true), QString());
}
