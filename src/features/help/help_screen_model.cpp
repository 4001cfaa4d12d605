/*
 * Loads the help, keeps the history of visited chapters and derives from both what the screen
 * shows. start() leads through reloadIfLanguageChanged() to load(), whose deferred callback fills
 * _pack. Navigation changes _history, and what is on display is worked out anew from _pack,
 * _history and _wide on each read. Changes of state end in refresh(), which filters the topic list
 * and emits changed(); that signal updates the history rows and makes QML read the properties
 * again.
 */
#include "features/help/help_screen_model.h"

#include "app/providers/help_providers.h"
#include "app/providers/providers.h"
#include "core/asset_bundle.h"
#include "l10n/l10n_lookup.h"
#include "l10n/l10n_notifier.h"
#include "services/help/help_headings.h"
#include "services/help/help_links.h"
#include "services/help/help_loader.h"

#include <QTimer>
#include <QtDebug>

namespace quorvale {
namespace {

// Returned by reference so that setLoaderOverride() can replace the pointer held here.
std::shared_ptr<const HelpLoader> &loaderOverride()
{
    static std::shared_ptr<const HelpLoader> loader;
    return loader;
}

} // namespace

HelpScreenModel::HelpScreenModel(QObject *parent) : AppBoundModel(parent)
{
    // Every move of the help announces itself through `changed`; the rows follow before the views.
    connect(this, &HelpScreenModel::changed, this, &HelpScreenModel::updateHistorySteps);
    connect(L10nNotifier::instance(), &L10nNotifier::languageChanged, this, &HelpScreenModel::reloadIfLanguageChanged);
}

HelpScreenModel::~HelpScreenModel() = default;

void HelpScreenModel::setLoaderOverride(std::shared_ptr<const HelpLoader> loader)
{
    loaderOverride() = std::move(loader);
}

void HelpScreenModel::setWide(bool wide)
{
    if (_wide == wide)
        return;
    _wide = wide;
    refresh();
}

void HelpScreenModel::setQuery(const QString &query)
{
    if (_query == query)
        return;
    _query = query;
    refresh();
}

// The override wins over the providers, and the fallback is created once, on first need, and then
// shared.
std::shared_ptr<const HelpLoader> HelpScreenModel::loaderFor(Providers *providers)
{
    if (loaderOverride())
        return loaderOverride();
    if (providers)
        return providers->read(helpLoaderProvider);
    static const auto fallback = std::make_shared<const HelpLoader>(rootAssetBundle());
    return fallback;
}

// Calls after the first are ignored. The opening entry goes into the history before the help is
// loaded, so its topic is unchecked until load() drops entries the pack does not know.
void HelpScreenModel::start(const QString &topic, const QString &anchor)
{
    if (_started)
        return;
    _started = true;
    _openedWithTopic = !topic.isEmpty();
    if (_openedWithTopic)
        _history.append({topic, anchor.isEmpty() ? std::nullopt : std::optional(anchor)});
    reloadIfLanguageChanged();
}

void HelpScreenModel::reloadIfLanguageChanged()
{
    const QString locale = currentL10n().localeName();
    // Before start() a language change needs no load, as start() reads the current locale itself.
    // The locale is recorded when the load is requested, so a repeated signal for the same
    // language queues no second one.
    if (!_started || locale == _loadedLocale)
        return;
    _loadedLocale = locale;
    load();
}

void HelpScreenModel::load()
{
    const int generation = ++_generation;
    const QString locale = _loadedLocale;
    // Loaded after the current event, so the screen shows its loading state first; a result
    // overtaken by a later load is dropped.
    QTimer::singleShot(0, this, [this, generation, locale] {
        // If loads 1 and 2 are both queued, the callback of 1 finds _generation at 2 and stops.
        if (generation != _generation)
            return;
        try {
            // Assigned only when the load succeeds, so after a failure an earlier pack stays on
            // display while _failed is set.
            _pack = std::make_shared<const HelpPack>(loaderFor(providers())->load(locale));
            _failed = false;
            // A chapter the new pack lacks would show as empty and make the back action stop at a
            // blank place.
            _history.removeIf([this](const HelpHistoryEntry &entry) { return !_pack->topic(entry.topic); });
        } catch (const std::exception &error) {
            qWarning() << "the help could not be loaded:" << error.what();
            _failed = true;
        }
        refresh();
    });
}

// In the wide layout an empty history falls back to the first chapter, so the pane beside the list
// is not blank. This entry is not stored, so there is nothing for back() to remove.
std::optional<HelpHistoryEntry> HelpScreenModel::currentEntry() const
{
    if (!_history.isEmpty())
        return _history.last();
    if (_wide && _pack && !_pack->topics.isEmpty())
        return HelpHistoryEntry{_pack->topics.first().id, std::nullopt};
    return std::nullopt;
}

QString HelpScreenModel::currentTopic() const
{
    const auto entry = currentEntry();
    return entry && _pack && _pack->topic(entry->topic) ? entry->topic : QString();
}

QString HelpScreenModel::currentTitle() const
{
    const HelpTopic *topic = _pack ? _pack->topic(currentTopic()) : nullptr;
    return topic ? topic->title : QString();
}

bool HelpScreenModel::chapterAlone() const
{
    return !_wide && !currentTopic().isEmpty() && !_searchRevealed;
}

QString HelpScreenModel::chapterMarkdown() const
{
    return _pack ? _pack->body(currentTopic()) : QString();
}

int HelpScreenModel::targetHeading() const
{
    const auto entry = currentEntry();
    const QString topic = currentTopic();
    if (!entry || topic.isEmpty() || !entry->anchor)
        return -1;
    // A topic that is not empty means _pack is set, because currentTopic() checks it.
    std::optional<QList<HelpHeading>> english;
    if (const auto it = _pack->englishHeadings.constFind(topic); it != _pack->englishHeadings.cend())
        english = it.value();
    return resolveHelpAnchor(*entry->anchor, english, helpHeadings(_pack->body(topic))).value_or(-1);
}

void HelpScreenModel::updateHistorySteps()
{
    QList<HelpHistoryStep> steps;
    for (const HelpHistoryEntry &entry : std::as_const(_history))
        steps.append({int(steps.size()), entry.topic, entry.anchor ? QVariant(*entry.anchor) : QVariant()});
    _historySteps.setRows(steps);
}

// In the narrow layout a revealed search has to be hidden first. After that, leaving is allowed
// from the list or from the chapter the help was opened with: following a link from that chapter
// makes two entries and blocks leaving, and back() returns to one and allows it again.
bool HelpScreenModel::leaveAllowed() const
{
    if (_wide)
        return true;
    if (_searchRevealed)
        return false;
    return _history.isEmpty() || (_openedWithTopic && _history.size() == 1);
}

void HelpScreenModel::open(const QString &topic, const QString &anchor)
{
    _searchRevealed = false;
    const auto current = currentEntry();
    // Opening the chapter on display without an anchor adds no entry, so back() does not lead to
    // the same place twice; the search is still hidden.
    if (!current || current->topic != topic || !anchor.isEmpty()) {
        _history.append({topic, anchor.isEmpty() ? std::nullopt : std::optional(anchor)});
        raiseJump();
    }
    refresh();
}

void HelpScreenModel::back()
{
    if (_history.isEmpty())
        return;
    _history.removeLast();
    raiseJump();
    refresh();
}

void HelpScreenModel::refuseBack()
{
    if (_searchRevealed) {
        _searchRevealed = false;
        refresh();
        return;
    }
    back();
}

void HelpScreenModel::revealSearch()
{
    if (_searchRevealed)
        return;
    _searchRevealed = true;
    refresh();
}

void HelpScreenModel::followLink(const QString &targetText)
{
    const auto target = HelpLinkTarget::parse(targetText);
    if (!target || !_pack)
        return;
    if (target->external) {
        _links.open(QString::fromUtf8(target->external->toEncoded()));
        return;
    }
    const HelpTopic *chapter = target->file ? _pack->topicByFile(*target->file) : _pack->topic(currentTopic());
    if (!chapter)
        return;
    // The history may be empty while the wide layout shows its first chapter; such a link then
    // goes through open(), which creates the entry.
    const bool sameChapter = !_history.isEmpty() && _history.last().topic == chapter->id;
    if (!sameChapter || !target->anchor) {
        open(chapter->id, target->anchor.value_or(QString()));
        return;
    }
    // Replaces the entry instead of adding one, so back() leaves the chapter rather than stepping
    // through its anchors.
    _history.last() = {chapter->id, target->anchor};
    raiseJump();
    refresh();
}

// The counter makes a jump visible even when targetHeading stays the same, as when one link is
// followed twice. It does not signal by itself, so callers go on to refresh().
void HelpScreenModel::raiseJump()
{
    ++_jumpToken;
}

void HelpScreenModel::refresh()
{
    QList<HelpTopic> visible;
    if (_pack) {
        for (const HelpTopic &topic : _pack->topics) {
            if (topic.matchesQuery(_query, _pack->body(topic.id)))
                visible.append(topic);
        }
    }
    // The rows are updated before changed() goes out, so its listeners find the list current. The
    // query filters this list but not the chapter on display, which stays even when its row
    // disappears.
    _topics.show(std::move(visible), _wide ? currentTopic() : QString());
    emit changed();
}

} // namespace quorvale
