// The album page's pure rules: image order and kinds, dropped paths, drafts, links, picker heights.
#include "features/album/album_images.h"
#include "features/album/album_texts.h"
#include "features/album/copy_fields_model.h"
#include "features/album/location_picker_model.h"

#include "../shelves/shelf_builders.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// The album page's free functions are called with small hand-built rows and their whole results
// are compared, mostly in tables of cases. The builders fill in just the values a rule looks at,
// and ids reduces a result to its ids so that an order can be checked in one expectation. The
// table loops use SCOPED_TRACE or a streamed message to name the failing case, and EXPECT lets the
// remaining cases run. The copy form test works differently: one model lives through all its
// steps, so each step starts from what the step before left behind.
ImageRow image(const QString &id, const QString &kind, qint64 sortOrder)
{
    ImageRow row;
    row.id = id;
    row.kind = kind;
    row.sortOrder = sortOrder;
    return row;
}

QStringList ids(const QList<ImageRow> &images)
{
    QStringList list;
    for (const ImageRow &row : images)
        list << row.id;
    return list;
}

} // namespace

TEST(AlbumImages, SortedImages)
{
    struct Case {
        const char *name;
        QList<ImageRow> images;
        QStringList expected;
    };
    // Kind decides first (front, back, discLabel, then the rest) and sortOrder only within a kind.
    // In the unknown kind case discLabel leads although its sort order is 9, while both posters
    // share a rank with other, so y, x and o follow by their 0, 1 and 2.
    const QList<Case> cases{
        {"kind before sort order", {image("b", "back", 0), image("f", "front", 5)}, {"f", "b"}},
        {"all four kinds", {image("o", "other", 0), image("l", "discLabel", 1), image("b", "back", 2), image("f", "front", 3)},
         {"f", "b", "l", "o"}},
        {"an unknown kind sorts with the others",
         {image("x", "poster", 1), image("o", "other", 2), image("l", "discLabel", 9), image("y", "poster", 0)},
         {"l", "y", "x", "o"}},
        {"ties by sort order", {image("f2", "front", 2), image("f1", "front", 1)}, {"f1", "f2"}},
        {"none", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(sortedImages(c.images)), c.expected);
    }
}

TEST(AlbumImages, KindsOfNewImages)
{
    using K = ImageKind;
    struct Case {
        const char *name;
        QList<ImageRow> existing;
        int count;
        QList<ImageKind> expected;
    };
    // Only a missing front opens the special places: the first new image becomes front, the second
    // back, the rest other. An existing back does not change that, so three images beside a back
    // still give front, back, other. Once a front exists every new image is other, even when there
    // is no back.
    const QList<Case> cases{
        {"a drop of two images on an edition without images", {}, 2, {K::front, K::back}},
        {"a front already there", {image("f", "front", 0)}, 3, {K::other, K::other, K::other}},
        // The release's images are part of the detail's images: its front counts.
        {"the release owns a front", {image("rf", "front", 0), image("rb", "back", 1)}, 2, {K::other, K::other}},
        {"a back but no front", {image("b", "back", 0)}, 3, {K::front, K::back, K::other}},
        {"nothing", {}, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kindsForNewImages(c.existing, c.count), c.expected);
    }
}

TEST(AlbumImages, OnlyPicturePathsOfADropGoOn)
{
    // The filter keeps the order of the drop and the spelling of each path; .JPG passes because
    // the case of the suffix does not matter.
    EXPECT_EQ(imagePaths({"/a/a.JPG", "/a/b.txt", "/a/c.heic"}), (QStringList{"/a/a.JPG", "/a/c.heic"}));
    for (const char *path : {"x.jpg", "x.jpeg", "x.PNG", "x.webp", "x.tif", "x.TIFF", "x.bmp", "x.gif", "x.heic"})
        EXPECT_TRUE(isImagePath(path)) << path;
    // The last suffix decides, so x.jpg.zip is refused, and a bare "jpg" has no suffix at all.
    for (const char *path : {"x.txt", "x.jpg.zip", "jpg", "x.pdf", "x.svg", ""})
        EXPECT_FALSE(isImagePath(path)) << path;
}

TEST(CopyDrafts, DraftFromRow)
{
    CopyRow row;
    row.id = "c";
    row.createdAt = 1700000000000;
    row.mediaCondition = "not a grade";
    row.sleeveCondition = "VG+";
    row.purchaseDate = 1700000000000;
    row.purchasePrice = 12.5;
    row.currency = "THB";
    row.seller = "Shop";
    row.rating = 3;
    row.notes = "n";
    row.compartmentId = "k";
    row.position = 4;
    const CopyDraft draft = draftFromRow(row);
    // A stored grade that cannot be read becomes no grade instead of a failure, so one odd value
    // does not keep the rest of the row from loading.
    EXPECT_EQ(draft.mediaCondition, std::nullopt);
    EXPECT_EQ(draft.sleeveCondition, Condition::veryGoodPlus);
    EXPECT_EQ(draft.purchaseDate, QDateTime::fromMSecsSinceEpoch(1700000000000));
    EXPECT_EQ(draft.purchasePrice, 12.5);
    EXPECT_EQ(draft.currency, "THB");
    EXPECT_EQ(draft.seller, "Shop");
    EXPECT_EQ(draft.rating, 3);
    EXPECT_EQ(draft.notes, "n");
    EXPECT_EQ(draft.compartmentId, "k");
    EXPECT_EQ(draft.position, 4);
    // The row has a createdAt, yet the draft leaves dateAdded empty: the creation time is not
    // taken over from the row.
    EXPECT_EQ(draft.dateAdded, std::nullopt);
    // The form's carrier keeps every field.
    EXPECT_EQ(copyDraftFromMap(copyDraftToMap(draft)), draft);
    EXPECT_EQ(draftFromRow(CopyRow{}), CopyDraft{});
}

TEST(CopyDrafts, TheFormEmitsWholeDraftsFromItsFields)
{
    CopyFieldsModel form;
    CopyDraft opening;
    opening.currency = "THB";
    opening.rating = 3;
    opening.dateAdded = QDateTime::fromMSecsSinceEpoch(5000);
    form.setInitial(copyDraftToMap(opening));
    // Untouched: the opening draft as it was.
    EXPECT_EQ(form.currentDraft(), opening);
    // The currency of the opening draft has to be among the choices, here as the last of 18.
    EXPECT_EQ(form.currencies().size(), 18);
    EXPECT_EQ(form.currencies().last(), "THB");

    // The rating is 3 at this point, so tapping star 3 again clears it, while tapping another star
    // sets that number. The result depends on the taps before it.
    form.tapStar(3);
    EXPECT_EQ(form.currentDraft().rating, std::nullopt);
    form.tapStar(5);
    EXPECT_EQ(form.currentDraft().rating, 5);
    // A seller made of blanks counts as none, so no blank text gets into the draft.
    form.setSeller("   ");
    EXPECT_EQ(form.currentDraft().seller, std::nullopt);
    form.setPriceText("12.50");
    EXPECT_EQ(form.currentDraft().purchasePrice, 12.5);
    // Clearing the price removes the number only; the chosen currency stays for the next price.
    form.setPriceText("");
    EXPECT_EQ(form.currentDraft().purchasePrice, std::nullopt);
    EXPECT_EQ(form.currentDraft().currency, "THB");
    // An empty currency falls back to EUR, so the draft does not end up with an empty code.
    form.setCurrency("");
    EXPECT_EQ(form.currentDraft().currency, "EUR");
    // Index 0 is the entry for no grade, which shifts the grades to start at 1; index 9 is sealed.
    form.setMediaIndex(0);
    EXPECT_EQ(form.currentDraft().mediaCondition, std::nullopt);
    form.setMediaIndex(9);
    EXPECT_EQ(form.currentDraft().mediaCondition, Condition::sealed);
    // None of the edits above touches dateAdded, so it has to come through them all as the opening
    // draft gave it.
    EXPECT_EQ(form.currentDraft().dateAdded, opening.dateAdded);
    // A later draft of the owner does not reset what was entered.
    form.setInitial(copyDraftToMap(CopyDraft{}));
    EXPECT_EQ(form.currentDraft().rating, 5);
}

TEST(AlbumLinks, StoredPageAddressesOpenOnlyAsWebPages)
{
    struct Case {
        std::optional<QString> stored;
        std::optional<qint64> id;
        std::optional<QString> expected;
    };
    // A stored http or https address wins over the id and is kept as written, title part included.
    // With another scheme, a bare path or nothing stored, the link is built from the id, and
    // without an id there is no link.
    const QList<Case> cases{
        {"https://www.discogs.com/release/1-Some-Title", 1, "https://www.discogs.com/release/1-Some-Title"},
        {"http://www.discogs.com/release/2", std::nullopt, "http://www.discogs.com/release/2"},
        {"file:///etc/passwd", 7, "https://www.discogs.com/release/7"},
        {"javascript:alert(1)", 7, "https://www.discogs.com/release/7"},
        {"/home/user/run.sh", 7, "https://www.discogs.com/release/7"},
        {"smb://host/share", std::nullopt, std::nullopt},
        {std::nullopt, 9, "https://www.discogs.com/release/9"},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.value_or("(none)").toStdString());
        const std::optional<QUrl> link = discogsPageLink(c.stored, c.id);
        // The link is turned into optional text so that a missing link and a wrong address are
        // both caught by one comparison.
        EXPECT_EQ(link ? std::optional<QString>(link->toString()) : std::nullopt, c.expected);
    }
    EXPECT_EQ(musicBrainzPageLink("0d9b2a6e-1234")->toString(), "https://musicbrainz.org/release/0d9b2a6e-1234");
    // Whatever the stored id holds stays inside the path segment.
    const QUrl odd = *musicBrainzPageLink("../../x?y#z");
    EXPECT_EQ(odd.host(), "musicbrainz.org");
    EXPECT_EQ(odd.scheme(), "https");
    EXPECT_TRUE(odd.query().isEmpty());
    EXPECT_TRUE(odd.fragment().isEmpty());
    // The encoded form is needed here, because a decoded path would show the slashes of the id
    // like real separators. Encoded, / is %2F, ? is %3F and # is %23, so none of them starts a new
    // segment, query or fragment.
    EXPECT_TRUE(odd.path(QUrl::FullyEncoded).startsWith("/release/..%2F..%2Fx%3Fy%23z")) << odd.toString().toStdString();
    EXPECT_EQ(musicBrainzPageLink(QString("")), std::nullopt);
}

TEST(AlbumTexts, FactsInfoRowsAndCopyRows)
{
    // The language is fixed, since the expected words and date formats below are English.
    const AppLocalizations &en = lookupAppLocalizations("en");
    EditionDetail detail;
    detail.edition.mediaType = "vinyl";
    detail.edition.format = "lp";
    detail.edition.discCount = 2;
    detail.edition.year = 1975;
    detail.edition.label = "Harvest";
    detail.edition.catalogNumber = "SHVL 804";
    detail.release.originalYear = 1969;
    detail.release.genres = {"Rock", "Jazz"};
    detail.release.styles = {"Jazz", "Prog"};
    QStringList facts;
    // A dimmed fact gets a "~" behind its text, so text, order and dimming are compared in one
    // list.
    for (const AlbumFact &fact : albumFacts(detail, en))
        facts << fact.text + (fact.dimmed ? "~" : "");
    EXPECT_EQ(facts, (QStringList{"1969", "Pressed 1975", "Harvest", "SHVL 804~"}));
    detail.release.originalYear.reset();
    // Without an original year the pressing year moves to the front as a plain year. That leaves
    // 1975, Harvest and SHVL 804.
    EXPECT_EQ(albumFacts(detail, en).first().text, "1975");
    EXPECT_EQ(albumFacts(detail, en).size(), 3); // the year once, no pressing chip
    // Jazz is both a genre and a style but appears once, at its first place.
    EXPECT_EQ(albumChips(detail.release), (QStringList{"Rock", "Jazz", "Prog"}));

    const QList<AlbumRow> rows = albumInfoRows(detail, en);
    EXPECT_EQ(rows.first(), (AlbumRow{"Media", "Vinyl · LP · 2 discs"}));
    EXPECT_EQ(rows.size(), 4); // media, year, label, catalogue number
    // The number of discs is part of the media text only above one, so going from 2 to 1 drops the
    // last part.
    detail.edition.discCount = 1;
    detail.edition.notes = "";
    EXPECT_EQ(albumInfoRows(detail, en).first().value, "Vinyl · LP");
    EXPECT_EQ(albumInfoRows(detail, en).last(), (AlbumRow{"Notes", ""})); // an empty text still gives a row

    CopyRow copy;
    // Local noon keeps the date away from midnight, so a small clock shift could not change the
    // printed day.
    copy.createdAt = QDateTime(QDate(2025, 1, 2), QTime(12, 0)).toMSecsSinceEpoch();
    copy.sleeveCondition = "VG";
    copy.purchaseDate = QDateTime(QDate(2024, 5, 6), QTime(12, 0)).toMSecsSinceEpoch();
    QStringList texts;
    for (const AlbumRow &row : copyRows(copy, en))
        texts << row.label + ": " + row.value;
    // One known grade is enough for the condition row, and the missing one shows as a dash. With
    // neither grade and no purchase date, only the row for the added date is left below.
    EXPECT_EQ(texts, (QStringList{"Condition: Media – · Sleeve VG", "Purchase: 05/06/2024", "Added: 01/02/2025"}));
    copy.sleeveCondition.reset();
    copy.purchaseDate.reset();
    EXPECT_EQ(copyRows(copy, en).size(), 1);
}

TEST(LocationPicker, FallbackHeights)
{
    struct Case {
        int compartments;
        std::optional<int> columns;
        int height;
    };
    // 12 compartments in 4 columns are 3 rows and give 210. 40 in 4 columns are 10 rows but stop
    // at 280 instead of growing to 700. One compartment and none both give 80, so even an empty
    // shelf keeps some height.
    const QList<Case> cases{{12, 4, 210}, {1, std::nullopt, 80}, {40, 4, 280}, {6, std::nullopt, 140}, {0, std::nullopt, 80}};
    for (const Case &c : cases) {
        QList<CompartmentStats> list;
        for (int i = 0; i < c.compartments; ++i)
            list.append(test::CompartmentBuilder(QString::number(i)));
        ShelfWithStats shelf = test::shelfOf(list, std::nullopt, "s");
        if (c.columns)
            shelf.shelf.columns = *c.columns;
        EXPECT_EQ(locationPickerFallbackHeight(shelf), c.height) << c.compartments;
    }
    // Blanks around a number are ignored, but only a whole number is a position; everything else
    // gives none instead of 0.
    EXPECT_EQ(positionFromText(" 12 "), 12);
    EXPECT_EQ(positionFromText("1.5"), std::nullopt);
    EXPECT_EQ(positionFromText("x"), std::nullopt);
    EXPECT_EQ(positionFromText(""), std::nullopt);
}
