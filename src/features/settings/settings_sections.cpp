/*
 * Keeps the fixed table of settings sections and lists those that can be shown now. Content for
 * sections of other areas goes through the static add() and remove() into one process-wide store,
 * which then has each living SettingsSections rebuild its rows. Content may be added before any
 * instance exists, since the constructor reads the store as well.
 */
#include "features/settings/settings_sections.h"

#include <QHash>
#include <QList>

namespace quorvale {
namespace {

struct SectionDef {
    const char *id;
    const char *titleKey;
    const char *helpTopic;
    bool supplied; // content comes from another area
};

// The order here is the order on the screen. A section marked as supplied stays hidden until its
// content is added.
constexpr SectionDef kSections[] = {
    {"appearance", "settingsSectionAppearance", "", false},
    {"sync", "syncTitle", "sync_backup", false},
    {"metadata", "settingsSectionMetadata", "online_services", false},
    {"streaming", "settingsSectionStreaming", "listening", false},
    {"shelf-order", "settingsSectionShelfOrder", "", true},
    {"data", "settingsSectionData", "import_export", false},
    {"upload", "settingsSectionUpload", "online_services", true},
    {"privacy", "settingsSectionPrivacy", "privacy", false},
    {"support", "settingsSectionSupport", "", false},
    {"help", "settingsHelp", "", false},
    {"about", "settingsSectionAbout", "", false},
    {"more-apps", "settingsSectionMoreApps", "", false},
};

// Supplied contents by section id, shared by every screen and engine of the process.
class Supplied : public QObject {
public:
    static Supplied &instance()
    {
        static Supplied supplied;
        return supplied;
    }
    QHash<QString, QUrl> contents;
    // Plain pointers that are not owned; each instance enters itself on construction and must
    // leave on destruction, or changed() would call a deleted object.
    QList<SettingsSections *> listeners;

    void changed()
    {
        for (SettingsSections *listener : std::as_const(listeners))
            listener->update();
    }
};

} // namespace

SettingsSections::SettingsSections(QObject *parent) : QObject(parent)
{
    Supplied::instance().listeners.append(this);
    update();
}

SettingsSections::~SettingsSections()
{
    Supplied::instance().listeners.removeAll(this);
}

void SettingsSections::update()
{
    const auto &supplied = Supplied::instance().contents;
    QList<SettingsSectionEntry> list;
    for (const SectionDef &def : kSections) {
        const QString id = QString::fromLatin1(def.id);
        // With nothing supplied, 10 of the 12 sections are listed; adding content for "upload"
        // makes it 11, in its place after "data".
        if (def.supplied && !supplied.contains(id))
            continue;
        list.append({id, QString::fromLatin1(def.titleKey), QString::fromLatin1(def.helpTopic), supplied.value(id).toString()});
    }
    _sections.setRows(list);
}

QStringList SettingsSections::suppliedIds()
{
    QStringList ids;
    for (const SectionDef &def : kSections) {
        if (def.supplied)
            ids << QString::fromLatin1(def.id);
    }
    return ids;
}

void SettingsSections::add(const QString &id, const QUrl &content)
{
    // Ids that are unknown or belong to the screen's own sections are ignored, so the built-in
    // content cannot be replaced. Adding a supplied id again replaces its address.
    if (!suppliedIds().contains(id))
        return;
    Supplied::instance().contents.insert(id, content);
    Supplied::instance().changed();
}

void SettingsSections::remove(const QString &id)
{
    // Instances rebuild their rows only if there was content to withdraw.
    if (Supplied::instance().contents.remove(id) > 0)
        Supplied::instance().changed();
}

} // namespace quorvale
