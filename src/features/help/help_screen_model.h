#pragma once

#include "app/components/gadget_list_model.h"
#include "app/startup/app_bound_model.h"
#include "app/support/support_qml.h"
#include "features/help/help_topics_model.h"
#include "services/help/help_pack.h"

#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace quorvale {

class HelpLoader;

// One place the help has been: a chapter and the anchor it was opened at.
struct HelpHistoryEntry {
    QString topic;
    std::optional<QString> anchor;

    bool operator==(const HelpHistoryEntry &) const = default;
};

// A place of the history as a row: its step (0 the oldest), the chapter and the anchor, null for
// none.
struct HelpHistoryStep {
    Q_GADGET
    Q_PROPERTY(int step MEMBER step)
    Q_PROPERTY(QString topic MEMBER topic)
    Q_PROPERTY(QVariant anchor MEMBER anchor)

public:
    int step = 0;
    QString topic;
    QVariant anchor;

    bool operator==(const HelpHistoryStep &) const = default;
};

// What the help screen shows and how it moves: the manual of the interface language (loaded
// again when the language changes), the search, the chapter on display with its history, links
// between chapters and the rules of the back action.
//
// QML: HelpScreenModel { app: App; wide: width >= 720 }, then `start(topic, anchor)` once.
class HelpScreenModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool wide READ wide WRITE setWide NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString language READ language NOTIFY changed)
    Q_PROPERTY(bool searchRevealed READ searchRevealed NOTIFY changed)
    Q_PROPERTY(QString currentTopic READ currentTopic NOTIFY changed)
    Q_PROPERTY(QString currentTitle READ currentTitle NOTIFY changed)
    Q_PROPERTY(bool chapterAlone READ chapterAlone NOTIFY changed)
    Q_PROPERTY(QString chapterMarkdown READ chapterMarkdown NOTIFY changed)
    Q_PROPERTY(int targetHeading READ targetHeading NOTIFY changed)
    Q_PROPERTY(int jumpToken READ jumpToken NOTIFY changed)
    Q_PROPERTY(quorvale::GadgetListModel *history READ history CONSTANT)
    Q_PROPERTY(bool leaveAllowed READ leaveAllowed NOTIFY changed)
    Q_PROPERTY(quorvale::HelpTopicsModel *topics READ topics CONSTANT)

public:
    explicit HelpScreenModel(QObject *parent = nullptr);
    ~HelpScreenModel() override;

    bool wide() const { return _wide; }
    void setWide(bool wide);
    QString query() const { return _query; }
    void setQuery(const QString &query);

    bool loaded() const { return _pack != nullptr; }
    bool failed() const { return _failed; }
    QString language() const { return _pack ? _pack->language : QString(); }
    bool searchRevealed() const { return _searchRevealed; }
    // The chapter on display by the layout rule (empty for none).
    QString currentTopic() const;
    QString currentTitle() const;
    bool chapterAlone() const;
    QString chapterMarkdown() const;
    // The heading index of the current entry's anchor in its chapter, -1 for none.
    int targetHeading() const;
    int jumpToken() const { return _jumpToken; }
    // The places the back action returns to, the current one last.
    GadgetList<HelpHistoryStep> *history() { return &_historySteps; }
    // Whether the back action may leave the help page.
    bool leaveAllowed() const;
    HelpTopicsModel *topics() { return &_topics; }
    const HelpPack *pack() const { return _pack.get(); }

    // Opened with a topic (and anchor), or with empty texts for none; loads the help.
    Q_INVOKABLE void start(const QString &topic, const QString &anchor);
    Q_INVOKABLE void open(const QString &topic, const QString &anchor = {});
    Q_INVOKABLE void back();
    Q_INVOKABLE void followLink(const QString &target);
    Q_INVOKABLE void revealSearch();
    // The back action while leaving is not allowed: hides the revealed search, else goes back.
    Q_INVOKABLE void refuseBack();

    // The loader the help reads with instead of the application's (tests); null restores it.
    static void setLoaderOverride(std::shared_ptr<const HelpLoader> loader);
    // The loader of these providers (or the override), or one over the built-in assets.
    static std::shared_ptr<const HelpLoader> loaderFor(Providers *providers);

    // Loads the current interface language when it differs from the last load.
    void reloadIfLanguageChanged();

protected:
    // The help already shown stays; the next load reads through the new application.
    void bind() override { emit changed(); }

private:
    void load();
    void refresh();
    std::optional<HelpHistoryEntry> currentEntry() const;
    void raiseJump();
    void updateHistorySteps();

    std::shared_ptr<const HelpPack> _pack;
    bool _failed = false;
    bool _wide = false;
    bool _started = false;
    bool _openedWithTopic = false;
    QString _loadedLocale;
    int _generation = 0;
    QString _query;
    QList<HelpHistoryEntry> _history;
    GadgetList<HelpHistoryStep> _historySteps{"step", this};
    int _jumpToken = 0;
    bool _searchRevealed = false;
    HelpTopicsModel _topics;
    LinksQml _links;
};

} // namespace quorvale
