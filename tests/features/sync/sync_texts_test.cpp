// How the sync page names conflicts' values and change-log entries.
#include "features/sync/sync_texts.h"

#include "l10n/l10n_lookup.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// The field name decides how a stored text is read. For deleted, 1 and true mean deleted while 0,
// false and null mean present. For the other fields a JSON string loses its quotes, null becomes a
// dash and text that does not parse is shown unchanged.
TEST(SyncTexts, ConflictValuesInWords)
{
    const AppLocalizations &l10n = currentL10n();
    const QString deleted = l10n.syncConflictDeleted();
    const QString present = l10n.syncConflictPresent();
    struct Case {
        const char *field;
        const char *stored;
        QString shown;
    };
    const QList<Case> cases = {
        {"deleted", "1", deleted},       {"deleted", "true", deleted}, {"deleted", "0", present},
        {"deleted", "false", present},   {"deleted", "null", present}, {"deleted", "", QStringLiteral("\u2013")},
        {"title", "\"Blue Train\"", QStringLiteral("Blue Train")},   {"title", "null", QStringLiteral("\u2013")},
        {"title", "", QStringLiteral("\u2013")}, {"year", "1957", QStringLiteral("1957")},
        {"notes", "not json", QStringLiteral("not json")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SyncTexts::conflictValue(l10n, QString::fromUtf8(c.field), QString::fromUtf8(c.stored)), c.shown)
            << c.field << " " << c.stored;
}

TEST(SyncTexts, ChangeRowsNameTheirFirstFourFieldsWithoutTheUpdateTime)
{
    const AppLocalizations &l10n = currentL10n();
    // The update time stands first in the JSON but takes none of the four places, so notes, the
    // fifth field left, is the one dropped.
    EXPECT_EQ(SyncTexts::changeTitle(l10n, QStringLiteral("editions"),
                                     QStringLiteral(R"({"updated_at":5,"title":"A","year":1,"label":"L","format":"LP","notes":"n"})")),
              l10n.syncEntityEdition() + QStringLiteral(" \u00b7 title, year, label, format"));
    // This entity appears under its stored name, and the fields keep their written order, b before
    // a, instead of being sorted.
    EXPECT_EQ(SyncTexts::changeTitle(l10n, QStringLiteral("sale_lists"), QStringLiteral(R"({"b":1,"a":2})")),
              QStringLiteral("sale_lists \u00b7 b, a"));
    // Broken JSON throws nothing: the entity and the separator stay, with no field names after
    // them.
    EXPECT_EQ(SyncTexts::changeTitle(l10n, QStringLiteral("tracks"), QStringLiteral("{broken")),
              l10n.syncEntityTrack() + QStringLiteral(" \u00b7 "));
    // The subtitle keeps the part before the first colon, leading zeros included.
    EXPECT_EQ(SyncTexts::changeSubtitle(75, QStringLiteral("001767225600000:0003:aaaaaaaaaaaaaaaa")),
              QStringLiteral("#75 \u00b7 001767225600000"));
}

} // namespace
