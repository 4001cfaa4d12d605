#pragma once

#include "app/routing/route_page.h"

#include <QObject>
#include <QQmlEngine>
#include <array>

namespace quorvale {

// The one router of the application: five shell branches that each keep their own page stack,
// and the root stack of pages shown above the shell. Screens move between each other only by
// location texts through it; the QML shell mirrors its stacks into one StackView per navigator.
class Router : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool desktop READ desktop WRITE setDesktop NOTIFY changed)
    Q_PROPERTY(QString location READ location NOTIFY changed)
    Q_PROPERTY(QString path READ path NOTIFY changed)
    Q_PROPERTY(int currentBranch READ currentBranch NOTIFY changed)
    Q_PROPERTY(bool canPop READ canPop NOTIFY changed)
    Q_PROPERTY(bool modalOpen READ modalOpen NOTIFY changed)
    Q_PROPERTY(QVariantList rootPages READ rootPagesVariant NOTIFY changed)
    Q_PROPERTY(QVariantList branchStacks READ branchStacksVariant NOTIFY changed)

public:
    explicit Router(QObject *parent = nullptr);
    Router(bool desktop, const QString &initialLocation, QObject *parent = nullptr);

    bool desktop() const { return _desktop; }
    void setDesktop(bool desktop);

    QString location() const;
    QString path() const;
    int currentBranch() const { return _currentBranch; }
    bool canPop() const;
    // The topmost page above the shell is presented as a full-window dialog.
    bool modalOpen() const;

    const QList<RoutePage> &branchStack(int branch) const { return _branches.at(size_t(branch)); }
    const QList<RoutePage> &rootStack() const { return _root; }
    const RoutePage &topPage() const;

    // Starts over at a location: every branch back at its top route, nothing above the shell.
    Q_INVOKABLE void reset(const QString &initialLocation = QStringLiteral("/"));

    // Switch section or open a detail: the location replaces the current one.
    Q_INVOKABLE void go(const QString &location, const QVariant &extra = {});
    // Open a task above the current page; closing it returns here. Gives the new page's key.
    Q_INVOKABLE int push(const QString &location, const QVariant &extra = {});
    // Put a location in place of the current top page.
    Q_INVOKABLE int pushReplacement(const QString &location, const QVariant &extra = {});
    Q_INVOKABLE void pop();
    // The shell's branch switch: the branch already shown goes back to its top route, any other is
    // restored where the user left it.
    Q_INVOKABLE void goBranch(int branch);
    // Shows a branch as the user left it, whichever branch is shown now (keyboard commands).
    Q_INVOKABLE void showBranch(int branch);
    Q_INVOKABLE bool hasPage(int key) const;

    // The only redirect, active on desktop systems: the dashboard and the separate search page are
    // never shown there.
    Q_INVOKABLE QString redirect(const QString &location) const;

    // Opens the help above the current page, at a chapter and an anchor when given.
    Q_INVOKABLE int openHelp(const QString &topic = {}, const QString &anchor = {});

    // Location conventions that other screens build on.
    Q_INVOKABLE static QString helpLocation(const QString &topic = {}, const QString &anchor = {});
    Q_INVOKABLE static QString shelfLocation(const QString &shelfId, const QString &compartment = {},
                                             const QString &copy = {});
    // The location of the "--route=" start arguments (the last one given), else "/".
    Q_INVOKABLE static QString startLocation(const QStringList &arguments);
    // The start location of the arguments the host handed over.
    Q_INVOKABLE static QString hostStartLocation();

signals:
    void changed();

private:
    QList<RoutePage> resolvePages(const QString &location, const QVariant &extra);
    QList<RoutePage> &stackFor(const RoutePage &page);
    int pushPage(RoutePage page);
    RoutePage errorPage(const QString &location);
    QVariantList rootPagesVariant() const;
    QVariantList branchStacksVariant() const;

    bool _desktop = true;
    int _currentBranch = 0;
    int _nextKey = 1;
    std::array<QList<RoutePage>, kBranchCount> _branches;
    QList<RoutePage> _root;
};

} // namespace quorvale
