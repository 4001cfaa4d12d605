// The small typed lists and values the scan screens hand to their views.
#include "app/providers/app_providers.h"
#include "features/scan/camera_rows.h"
#include "app/components/choice_rows.h"
#include "features/scan/corner_editor_model.h"
#include "features/scan/evidence_facts.h"
#include "features/scan/mobile_store_rows.h"
#include "features/scan/scan_result_content.h"
#include "l10n/l10n_lookup.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

QString text(const QAbstractItemModel &model, int row, const QByteArray &role)
{
    return model.data(model.index(row, 0), model.roleNames().key(role, -1)).toString();
}

} // namespace

// A store that cannot be had yet, or has no address, shows no link; one linked store is enough
// for the QR hint.
TEST(ScanRowsTest, MobileStoresLinkOnlyWhereTheEditionCanBeHad)
{
    MobileStoreRows rows;
    QAbstractItemModelTester check(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_FALSE(rows.anyLink());

    rows.show({{"app-store", "App Store", "iPhone · iPad", QStringLiteral("https://apps.example/q?id=1 2"), true},
               {"google-play", "Google Play", "Android", QStringLiteral("https://play.example/q"), false},
               {"elsewhere", "Elsewhere", "Web", std::nullopt, true}});
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(text(rows, 0, "storeId"), "app-store");
    EXPECT_EQ(text(rows, 0, "link"), "https://apps.example/q?id=1%202");
    EXPECT_EQ(text(rows, 1, "link"), "") << "not available yet";
    EXPECT_EQ(text(rows, 2, "link"), "") << "no address";
    EXPECT_EQ(text(rows, 1, "platforms"), "Android");
    EXPECT_TRUE(rows.anyLink());

    rows.show({{"google-play", "Google Play", "Android", QStringLiteral("https://play.example/q"), false}});
    EXPECT_FALSE(rows.anyLink());
    EXPECT_TRUE(rows.roleNames().values().contains("storeId"));
}

// The camera list and the format choices change only when what they list changes; their count
// follows.
TEST(ScanRowsTest, CameraAndChoiceRowsTellTheirViewsOnlyOfChanges)
{
    CameraRows cameras;
    QAbstractItemModelTester cameraCheck(&cameras, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_TRUE(cameras.show({{"a", "Front"}, {"b", "Back"}}));
    EXPECT_FALSE(cameras.show({{"a", "Front"}, {"b", "Back"}}));
    EXPECT_EQ(cameras.rowCount(), 2);
    EXPECT_EQ(text(cameras, 1, "cameraId"), "b");
    EXPECT_EQ(text(cameras, 1, "name"), "Back");
    EXPECT_TRUE(cameras.show({}));
    EXPECT_EQ(cameras.rowCount(), 0);

    ChoiceRows choices;
    QAbstractItemModelTester choiceCheck(&choices, QAbstractItemModelTester::FailureReportingMode::Fatal);
    int resets = 0;
    QObject::connect(&choices, &QAbstractItemModel::modelReset, [&] { ++resets; });
    choices.show({{"lp", "LP"}, {"12in", "12\""}});
    choices.show({{"lp", "LP"}, {"12in", "12\""}});
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(text(choices, 1, "value"), "12in");
    EXPECT_EQ(text(choices, 1, "label"), "12\"");
    choices.show({});
    EXPECT_EQ(choices.rowCount(), 0);
}

// The evidence card reads empty texts where nothing was recognised and the label in the
// interface language.
TEST(ScanRowsTest, EvidenceFactsWordTheLabelAndLeaveMissingFactsEmpty)
{
    setCurrentL10n(lookupAppLocalizations(QStringLiteral("en")));
    RecognizedFacts facts;
    facts.titleLines = {"Night Ferry"};
    facts.label = QStringLiteral("Amiga");
    facts.addBack = true;
    const EvidenceFacts shown = EvidenceFacts::of(facts);
    EXPECT_EQ(shown.barcode, "");
    EXPECT_EQ(shown.label, "Label Amiga");
    EXPECT_EQ(shown.textQuery, "");
    EXPECT_EQ(shown.titleLines, QStringList{"Night Ferry"});
    EXPECT_TRUE(shown.addBack);
    EXPECT_FALSE(shown.adoptAsIs);
}

// Start values other than eight fractions start from the whole picture; a drag keeps each
// coordinate within the picture.
TEST(ScanRowsTest, CornerEditorStartsFromEightValuesAndClampsDrags)
{
    const QList<double> whole{0, 0, 1, 0, 1, 1, 0, 1};
    const QList<double> quad{0.1, 0.1, 0.9, 0.1, 0.9, 0.9, 0.1, 0.9};
    struct Case {
        QList<double> start;
        QList<double> expected;
    };
    for (const Case &c : QList<Case>{{quad, quad}, {{0.5, 0.5}, whole}, {{}, whole}}) {
        CornerEditorModel editor;
        editor.setStartValues(c.start);
        EXPECT_EQ(editor.points(), c.expected);
    }

    CornerEditorModel editor;
    editor.setStartValues(quad);
    editor.beginDrag(2);
    editor.dragBy(0.5, -0.2);
    EXPECT_EQ(editor.points().mid(4, 2), (QList<double>{1.0, 0.7}));
    editor.endDrag();
    editor.reset();
    EXPECT_EQ(editor.points(), quad);
}
