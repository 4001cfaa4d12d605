#include "app/platform/file_service.h"

#include "l10n/l10n_lookup.h"

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// Remembers what a dialog was asked to show and is cancelled.
class RecordingDialogs : public FileDialogs {
public:
    QCoro::Task<QStringList> open(QString, QStringList nameFilters, bool) override
    {
        // Kept in a member so the test can read it after the coroutine has finished.
        filters = nameFilters;
        co_return QStringList();
    }
    QCoro::Task<std::optional<QString>> save(QString, QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> folder(QString, QString) override { co_return std::nullopt; }

    QStringList filters;
};

} // namespace

TEST(FileServiceTest, ThePictureFilterIsNamedInTheInterfaceLanguage)
{
    const struct {
        const char *language;
        const char *name;
    } cases[] = {{"en", "Images"}, {"de", "Bilder"}, {"ja", "画像"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        // The language has to be set before pickImages, which passes the translated name to the
        // dialog.
        setCurrentL10n(lookupAppLocalizations(QString::fromLatin1(c.language)));
        RecordingDialogs dialogs;
        PlatformFileService files(dialogs);
        // waitFor runs the task to its end, so the filters are recorded before they are checked.
        EXPECT_TRUE(QCoro::waitFor(files.pickImages()).isEmpty());
        ASSERT_EQ(dialogs.filters.size(), 1);
        EXPECT_TRUE(dialogs.filters.constFirst().startsWith(QString::fromUtf8(c.name) + QStringLiteral(" (*.jpg ")))
            << dialogs.filters.constFirst().toStdString();
    }
    // The language outlives the test, so English is put back for those that follow.
    setCurrentL10n(lookupAppLocalizations(QStringLiteral("en")));
}
