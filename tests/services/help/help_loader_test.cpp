// Loading one language's help from an asset folder, and the help the application ships.
#include "core/asset_bundle.h"
#include "services/help/help_errors.h"
#include "services/help/help_headings.h"
#include "services/help/help_links.h"
#include "services/help/help_loader.h"
#include "support/qt_print.h"
#include "support/test_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// A help folder written for one test: files by key.
class HelpFolder {
public:
    // The key is also the path below the test folder, so the loader finds each file under the key
    // it was written with. The parent folders are made first because QFile does not create missing
    // directories when it opens a file. The method returns void because ASSERT_TRUE leaves the
    // function with a plain return.
    void write(const QString &key, const QString &text)
    {
        const QString path = _folder.file(key);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    // Writing comes before loading: a test fills the folder, then asks for a loader over it. The
    // loader holds the bundle through a shared pointer, so calling load on the temporary in one
    // expression works too.
    HelpLoader loader() const { return HelpLoader(std::make_shared<FolderAssetBundle>(_folder.path())); }

private:
    test::TestFolder _folder;
};

// Builds a manifest with one entry per id, the file name taken from the id: "extra" in folder "fr"
// gives the title "extra title" and the asset "assets/help/fr/extra.md". Excerpt and keywords are
// left out, so packs built from it depend on both being optional. Ids go into the JSON unescaped
// and must hold no quotes or backslashes.
QString manifest(const QString &folder, const QStringList &ids)
{
    QStringList topics;
    for (const QString &id : ids)
        topics.append(QStringLiteral(R"({"id": "%1", "title": "%1 title", "asset": "assets/help/%2/%1.md"})").arg(id, folder));
    return QStringLiteral(R"({"topics": [%1]})").arg(topics.join(QLatin1Char(',')));
}

} // namespace

TEST(HelpLoader, LanguagesFallBackToEnglish)
{
    HelpFolder folder;
    folder.write("assets/help/en/manifest.json", manifest("en", {"sync", "privacy"}));
    folder.write("assets/help/en/sync.md", "# Sync\n## Setup\n## Sharing\n");
    folder.write("assets/help/en/privacy.md", "# Privacy\n");
    folder.write("assets/help/fr/manifest.json", manifest("fr", {"sync", "extra"}));
    folder.write("assets/help/fr/sync.md", "# Synchro\n## Réglage\n## Partage\n");
    folder.write("assets/help/fr/extra.md", "# En plus\n");
    const HelpLoader loader = folder.loader();

    // The region is dropped to find the folder, and the pack then reports the folder it was read
    // from, not the locale that was asked for.
    const HelpPack french = loader.load("fr-CA");
    EXPECT_EQ(french.language, "fr");
    EXPECT_EQ(french.body("sync"), "# Synchro\n## Réglage\n## Partage\n");
    // These slugs come from the English file of the same id, in document order and with the title
    // heading included. "setup" and "Réglage" thus share index 1, the pairing that lets an English
    // anchor find a translated heading.
    EXPECT_EQ(french.englishHeadings.value("sync"), (QList<HelpHeading>{{1, "sync"}, {2, "setup"}, {2, "sharing"}}));
    // A chapter without an English counterpart has no English headings, and that is no error.
    EXPECT_FALSE(french.englishHeadings.contains("extra"));

    // Two kinds of fallback meet here. German has a folder name of its own but no files in this
    // test folder, while the other locales have no help folder at all; both end at the English
    // pack, which needs no separate English headings.
    for (const QString locale : {"de", "it", "", "xx-YY"}) {
        const HelpPack pack = loader.load(locale);
        EXPECT_EQ(pack.language, "en") << locale.toStdString();
        EXPECT_TRUE(pack.englishHeadings.isEmpty());
        EXPECT_EQ(pack.topics.size(), 2);
    }
    // The folder name is worked out from the locale text alone, without looking at any asset.
    // Hyphen and underscore both end the language part, and a language without help maps to "en".
    EXPECT_EQ(HelpLoader::folderFor("de_CH"), "de");
    EXPECT_EQ(HelpLoader::folderFor("ja-JP"), "ja");
    EXPECT_EQ(HelpLoader::folderFor("pt-BR"), "en");
}

TEST(HelpLoader, ManifestFieldsAreReadLeniently)
{
    // Keywords that are numbers or booleans turn into text, a null excerpt or keyword list counts
    // as empty, and the unknown "extra" field is ignored. The file name is the last part of the
    // asset path, so "x/a.md" gives "a.md".
    const QList<HelpTopic> topics = HelpTopic::parseManifest(R"({"topics": [
        {"id": "a", "title": "A", "asset": "x/a.md", "keywords": [1, "two", 3.5, true], "excerpt": null},
        {"id": "b", "title": "B", "asset": "b.md", "keywords": null, "extra": 1}]})");
    ASSERT_EQ(topics.size(), 2);
    EXPECT_EQ(topics[0].keywords, (QStringList{"1", "two", "3.5", "true"}));
    EXPECT_EQ(topics[0].excerpt, "");
    EXPECT_EQ(topics[0].fileName(), "a.md");
    EXPECT_EQ(topics[1].fileName(), "b.md");
    EXPECT_TRUE(topics[1].keywords.isEmpty());
    // A missing or null topic list is an empty manifest, not a format error.
    EXPECT_TRUE(HelpTopic::parseManifest("{}").isEmpty());
    EXPECT_TRUE(HelpTopic::parseManifest(R"({"topics": null})").isEmpty());

    // The leniency stops at the structure: a root, list or entry of the wrong type, a missing
    // asset, and a wrongly typed id, keyword list or excerpt are all refused. A numeric id is not
    // turned into text the way a numeric keyword is.
    for (const char *bad : {"[]", "{", R"({"topics": {}})", R"({"topics": [1]})", R"({"topics": [{"id": "a", "title": "A"}]})",
                            R"({"topics": [{"id": 1, "title": "A", "asset": "a"}]})",
                            R"({"topics": [{"id": "a", "title": "A", "asset": "a", "keywords": "x"}]})",
                            R"({"topics": [{"id": "a", "title": "A", "asset": "a", "excerpt": 2}]})"})
        EXPECT_THROW(HelpTopic::parseManifest(bad), HelpFormatError) << bad;
}

TEST(HelpLoader, BrokenAssetsFailTheLoad)
{
    HelpFolder noEnglish;
    // Italian falls back to English, and with no English manifest there is nothing further to fall
    // back to; the German one is not taken instead.
    noEnglish.write("assets/help/de/manifest.json", manifest("de", {"a"}));
    EXPECT_THROW(noEnglish.loader().load("it"), AssetMissing);

    HelpFolder missingChapter;
    // Chapter "b" is listed but never written. The exception comes from load itself, so chapter
    // texts are read up front and a pack never turns out incomplete later.
    missingChapter.write("assets/help/en/manifest.json", manifest("en", {"a", "b"}));
    missingChapter.write("assets/help/en/a.md", "# A\n");
    EXPECT_THROW(missingChapter.loader().load("en"), AssetMissing);

    HelpFolder malformed;
    malformed.write("assets/help/en/manifest.json", "{\"topics\": [");
    EXPECT_THROW(malformed.loader().load("en"), HelpFormatError);

    // A chapter key that climbs out of the asset root names no asset.
    HelpFolder climbing;
    climbing.write("assets/help/en/manifest.json", R"({"topics": [{"id": "a", "title": "A", "asset": "../../etc/passwd"}]})");
    EXPECT_THROW(climbing.loader().load("en"), AssetMissing);
}

TEST(HelpLoader, ShippedHelpIsCompleteInEveryLanguage)
{
    const HelpLoader loader(rootAssetBundle());
    const HelpPack english = loader.load("en");
    // The comparisons below only tie translations to the English pack, so a chapter dropped from
    // all languages at once would pass them. This list catches that.
    const QStringList required{"sync_backup", "online_services", "listening", "import_export", "privacy"};
    EXPECT_TRUE(english.englishHeadings.isEmpty());
    const QList<HelpHeading> onlineHeadings = helpHeadings(english.body("online_services"));
    EXPECT_TRUE(resolveHelpAnchor("getting-a-discogs-token", std::nullopt, onlineHeadings).has_value());

    for (const QString language : {"en", "de", "fr", "es", "ja"}) {
        SCOPED_TRACE(language.toStdString());
        const HelpPack pack = loader.load(language);
        EXPECT_EQ(pack.language, language);
        QStringList ids;
        for (const HelpTopic &topic : pack.topics)
            ids.append(topic.id);
        for (const QString &id : required)
            EXPECT_TRUE(ids.contains(id)) << id.toStdString();
        // Translations follow the English chapters: same ids in the same order, same file names
        // with the same heading levels, so every English anchor lands on its translated heading.
        ASSERT_EQ(pack.topics.size(), english.topics.size());
        // The size check above is an ASSERT, so index i is valid in both topic lists.
        for (qsizetype i = 0; i < pack.topics.size(); ++i) {
            const HelpTopic &topic = pack.topics[i];
            EXPECT_EQ(topic.id, english.topics[i].id);
            EXPECT_EQ(topic.fileName(), english.topics[i].fileName());
            EXPECT_EQ(topic.asset, "assets/help/" + language + "/" + topic.fileName());
            EXPECT_FALSE(topic.title.isEmpty());
            EXPECT_FALSE(topic.excerpt.isEmpty());
            EXPECT_FALSE(topic.keywords.isEmpty());
            // Titles differ between languages, so levels are compared position by position. An
            // extra heading in a translation, say 1, 2, 3, 2 against 1, 2, 2, would shift those
            // after it away from their English partners.
            QList<int> levels, englishLevels;
            for (const HelpHeading &h : helpHeadings(pack.body(topic.id)))
                levels.append(h.level);
            for (const HelpHeading &h : helpHeadings(english.body(topic.id)))
                englishLevels.append(h.level);
            EXPECT_EQ(levels, englishLevels) << topic.id.toStdString();
        }
        EXPECT_TRUE(resolveHelpAnchor("getting-a-discogs-token", pack.englishHeadings.value("online_services"),
                                      helpHeadings(pack.body("online_services")))
                        .has_value());

        // Every link inside the help leads to a chapter of the pack and, with an anchor, to one
        // of its headings.
        static const QRegularExpression link(QStringLiteral("\\]\\(([^)\\s]+)\\)"));
        for (const HelpTopic &topic : pack.topics) {
            // The pattern captures what stands between "](" and ")", so "[Setup](sync.md#setup)"
            // yields "sync.md#setup".
            auto matches = link.globalMatch(pack.body(topic.id));
            while (matches.hasNext()) {
                const QString text = matches.next().captured(1);
                const auto target = HelpLinkTarget::parse(text);
                ASSERT_TRUE(target) << topic.id.toStdString() << ": " << text.toStdString();
                if (target->external) {
                    EXPECT_EQ(target->external->scheme(), "https") << text.toStdString();
                    continue;
                }
                // A target without a file, such as "#setup", points into the chapter it is written
                // in. The ASSERT below must stay fatal, since the pointer is used right after it.
                const HelpTopic *chapter = target->file ? pack.topicByFile(*target->file) : &topic;
                ASSERT_TRUE(chapter) << topic.id.toStdString() << ": " << text.toStdString();
                if (!target->anchor)
                    continue;
                // Inside this loop the name hides the English pack and means the target chapter's
                // English headings. It stays empty when the pack has none, as for English itself,
                // and the anchor is then looked up among the chapter's own slugs.
                const auto english = pack.englishHeadings.contains(chapter->id)
                                         ? std::optional(pack.englishHeadings.value(chapter->id))
                                         : std::nullopt;
                EXPECT_TRUE(resolveHelpAnchor(*target->anchor, english, helpHeadings(pack.body(chapter->id))))
                    << topic.id.toStdString() << ": " << text.toStdString();
            }
        }
    }
}
