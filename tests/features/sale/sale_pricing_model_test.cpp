/*
 * Drives the sale pricing model through a language change and a choice of basis. Labels come from
 * the current localisation, which is global, so the test switches it, asks the model to relabel
 * and puts the old one back.
 */
#include "features/sale/sale_pricing_model.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quorvale {
namespace {

// Looks the chip up by its value and not by its row, so the same chip is compared in both
// languages.
QString labelOf(const RecordListModel &chips, int value)
{
    return chips.value(value, QStringLiteral("label")).toString();
}

// The adjustment chips keep their rows when read again in another language (a chip in focus keeps
// it) and only their labels change; a basis the user chose stays marked as chosen.
TEST(SalePricingModel, LabelsFollowTheLanguageAndTheUsersBasisStaysChosen)
{
    const QString previous = currentL10n().localeName();
    setCurrentL10n(lookupAppLocalizations(QStringLiteral("en")));
    SalePricingModel pricing;
    RecordListModel &chips = *pricing.adjustmentChoices();
    QAbstractItemModelTester check(&chips, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_GT(chips.count(), 0);
    const int value = chips.valueAt(chips.count() - 1, QStringLiteral("value")).toInt();
    const QString english = labelOf(chips, value);
    const QStringList basisEnglish = pricing.basisLabels();

    // The spies start after the model is built, so they count only what the relabelling emits.
    QSignalSpy resets(&chips, &QAbstractItemModel::modelReset);
    QSignalSpy labels(&pricing, &SalePricingModel::labelsChanged);
    setCurrentL10n(lookupAppLocalizations(QStringLiteral("de")));
    pricing.relabel();
    // A reset would make a view rebuild its delegates and lose the focused chip, so the labels
    // have to change in place.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(labels.count(), 1);
    EXPECT_NE(labelOf(chips, value), english);
    EXPECT_NE(pricing.basisLabels(), basisEnglish);
    setCurrentL10n(lookupAppLocalizations(previous));

    EXPECT_FALSE(pricing.basisChosen());
    // An unknown name is ignored and does not count as a choice by the user.
    pricing.chooseBasis(QStringLiteral("no such basis"));
    EXPECT_FALSE(pricing.basisChosen());
    pricing.chooseBasis(QStringLiteral("purchase"));
    EXPECT_TRUE(pricing.basisChosen());
    EXPECT_EQ(pricing.basisName(), "purchase");
    EXPECT_EQ(pricing.basisIndex(), int(pricing.basisNames().indexOf("purchase")));
}

} // namespace
} // namespace quorvale
