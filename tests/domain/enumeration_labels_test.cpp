/*
 * Checks the texts shown for enumeration values. A template walks through the values of each
 * enumeration in five languages and wants a text for each, and a table then compares chosen labels
 * word for word in English and Japanese, so both a gap and a mixed-up entry are noticed.
 */
#include "domain/enumeration_labels.h"

#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// Every value of every enumeration has a non-empty label in every language.
template <typename E>
void expectLabels(const AppLocalizations &l10n)
{
    // The values come from enumValues, so one added there is checked without a change here. A
    // failure names the value and the language.
    for (E value : enumValues<E>())
        EXPECT_FALSE(labelIn(value, l10n).isEmpty()) << enumToString(value).toStdString() << " " << l10n.localeName().toStdString();
}

// An enumeration is covered only if it is listed in this loop, so a new one needs its own line.
TEST(EnumerationLabels, EveryValueHasALabel)
{
    for (const char *language : {"de", "en", "es", "fr", "ja"}) {
        const auto &l10n = lookupAppLocalizations(language);
        expectLabels<MediaType>(l10n);
        expectLabels<ReleaseFormat>(l10n);
        expectLabels<Condition>(l10n);
        expectLabels<ImageKind>(l10n);
        expectLabels<MetadataSource>(l10n);
        expectLabels<SortMedium>(l10n);
        expectLabels<CompartmentMedia>(l10n);
        expectLabels<CollectionSort>(l10n);
        expectLabels<LibraryView>(l10n);
        // Compartment media have a second text, the unit their capacity is counted in, which the
        // template does not look at.
        for (CompartmentMedia media : enumValues<CompartmentMedia>())
            EXPECT_FALSE(unitIn(media, l10n).isEmpty());
    }
}

TEST(EnumerationLabels, TextsInTwoLanguages)
{
    const auto &en = lookupAppLocalizations("en");
    const auto &ja = lookupAppLocalizations("ja");
    struct Case {
        QString english, japanese, actualEn, actualJa;
    };
    // Each line holds the expected English and Japanese texts, then the two actual ones. Some
    // labels, such as CD or Near Mint, are the same in both languages on purpose.
    const Case cases[] = {
        {"Vinyl", "レコード", labelIn(MediaType::vinyl, en), labelIn(MediaType::vinyl, ja)},
        {"CD", "CD", labelIn(MediaType::cd, en), labelIn(MediaType::cd, ja)},
        {"12\"", "12\"", labelIn(ReleaseFormat::inch12, en), labelIn(ReleaseFormat::inch12, ja)},
        {"Double LP", "2枚組LP", labelIn(ReleaseFormat::doubleLp, en), labelIn(ReleaseFormat::doubleLp, ja)},
        {"Near Mint", "Near Mint", labelIn(Condition::nearMint, en), labelIn(Condition::nearMint, ja)},
        {"Apple Music", "Apple Music", labelIn(MetadataSource::appleMusic, en), labelIn(MetadataSource::appleMusic, ja)},
        {"Manual", "手動", labelIn(MetadataSource::manual, en), labelIn(MetadataSource::manual, ja)},
        {"EP / Single (7″)", "EP / シングル(7インチ)", labelIn(CompartmentMedia::ep, en), labelIn(CompartmentMedia::ep, ja)},
        {"LP", "LP", labelIn(CompartmentMedia::lp, en), labelIn(CompartmentMedia::lp, ja)},
        {"Artist", "アーティスト", labelIn(CollectionSort::artist, en), labelIn(CollectionSort::artist, ja)},
        {"Vinyl", "レコード", labelIn(LibraryView::vinyl, en), labelIn(LibraryView::vinyl, ja)},
        {"LP slots", unitIn(CompartmentMedia::mixed, ja), unitIn(CompartmentMedia::mixed, en), unitIn(CompartmentMedia::mixed, ja)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.actualEn, c.english);
        EXPECT_EQ(c.actualJa, c.japanese);
    }
    // Box sets of both media share one label.
    EXPECT_EQ(labelIn(ReleaseFormat::vinylBox, en), labelIn(ReleaseFormat::cdBox, en));
    // German is sampled as well, since the default catalogue used below depends on it.
    const auto &de = lookupAppLocalizations("de");
    EXPECT_EQ(labelIn(MetadataSource::manual, de), "Manuell");
    EXPECT_EQ(labelIn(CollectionSort::artist, de), "Interpret");
    // Without a catalogue the current one answers (German until a language is chosen).
    EXPECT_EQ(label(MetadataSource::manual), labelIn(MetadataSource::manual, currentL10n()));
}

} // namespace
