/*
 * Builds the help pack of a locale from bundled assets: first the manifest, then the chapter texts
 * it names, then the headings of the English counterparts. The language is settled by the
 * manifest, and the later steps depend on it.
 */
#include "services/help/help_loader.h"

#include "core/asset_bundle.h"
#include "l10n/l10n_lookup.h"
#include "services/help/help_headings.h"

namespace quorvale {
namespace {

const QString kHelpRoot = QStringLiteral("assets/help/");

QString manifestKey(const QString &folder)
{
    return kHelpRoot + folder + QStringLiteral("/manifest.json");
}

} // namespace

QString HelpLoader::folderFor(const QString &locale)
{
    const QString language = languageCodeOf(locale);
    static const QStringList folders = {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr"),
                                        QStringLiteral("es"), QStringLiteral("ja")};
    return folders.contains(language) ? language : QStringLiteral("en");
}

HelpPack HelpLoader::load(const QString &locale) const
{
    HelpPack pack;
    pack.language = folderFor(locale);
    QByteArray manifest;
    // Only a missing manifest leads to English; a malformed one fails later in parseManifest. The
    // language is changed along with it, so the test for English below holds after the fallback
    // too.
    try {
        manifest = _bundle->load(manifestKey(pack.language));
    } catch (const AssetMissing &) {
        pack.language = QStringLiteral("en");
        manifest = _bundle->load(manifestKey(pack.language));
    }
    pack.topics = HelpTopic::parseManifest(manifest);
    // A missing chapter is not caught here and ends the whole load.
    for (const HelpTopic &topic : std::as_const(pack.topics))
        pack.bodies.insert(topic.id, QString::fromUtf8(_bundle->load(topic.asset)));
    // English chapters need no second set of headings, since their own slugs are what the anchors
    // name.
    if (pack.language == QLatin1String("en"))
        return pack;
    for (const HelpTopic &topic : std::as_const(pack.topics)) {
        try {
            // Chapters are paired by file name: a German "setup.md" takes its headings from
            // "assets/help/en/setup.md".
            const QByteArray english = _bundle->load(kHelpRoot + QStringLiteral("en/") + helpTopicFileOf(topic.asset));
            pack.englishHeadings.insert(topic.id, helpHeadings(QString::fromUtf8(english)));
        } catch (const AssetMissing &) {
            // Anchors of this chapter then resolve by its own slugs.
        }
    }
    return pack;
}

} // namespace quorvale
