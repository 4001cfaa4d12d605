/*
 * Keeps the page stacks behind the shell and turns location texts into changes of them. A location
 * passes through redirect() and the route resolver in resolvePages(), which numbers the pages, and
 * go() or pushPage() then puts them on _root or on the branch their placement names. Reading
 * members such as topPage() look at _root first and at the current branch only when _root is
 * empty. After reset() each branch holds at least one page, and the later operations keep it so.
 * Each change of the stacks ends in changed(), on which the QML properties depend.
 */
#include "app/routing/router.h"

#include "app/app_entry.h"
#include "app/routing/route_resolver.h"

#include <QUrl>
#include <algorithm>

namespace quorvale {
namespace {

QVariantList toVariantList(const QList<RoutePage> &pages)
{
    QVariantList list;
    for (const RoutePage &page : pages)
        list.append(page.toVariant());
    return list;
}

} // namespace

Router::Router(QObject *parent) : Router(true, QStringLiteral("/"), parent) {}

Router::Router(bool desktop, const QString &initialLocation, QObject *parent)
    : QObject(parent), _desktop(desktop)
{
    // _desktop must be set by now, since reset() resolves locations through redirect(), which
    // reads it.
    reset(initialLocation);
}

void Router::setDesktop(bool desktop)
{
    if (_desktop == desktop)
        return;
    _desktop = desktop;
    // location() returns a copy, so the text outlives the stacks that reset() replaces. The new
    // mode may redirect it: "/" becomes "/collection" when desktop is switched on.
    reset(location());
}

void Router::reset(const QString &initialLocation)
{
    // A branch that already holds exactly these pages keeps them: resetting to where the router
    // already stands (the start) then builds no screen a second time.
    const auto samePlaces = [](const QList<RoutePage> &a, const QList<RoutePage> &b) {
        // Keys are left out of the comparison on purpose: fresh pages have new keys, so comparing
        // them would never find a match.
        return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const RoutePage &x, const RoutePage &y) {
            return x.pattern == y.pattern && x.location == y.location && x.placement == y.placement && x.branch == y.branch;
        });
    };
    for (int branch = 0; branch < kBranchCount; ++branch) {
        QList<RoutePage> fresh = resolvePages(branchTopRoute(branch).pattern, {});
        if (!samePlaces(_branches[size_t(branch)], fresh))
            _branches[size_t(branch)] = std::move(fresh);
    }
    // Branch 0 is only the starting point; go() moves to the branch of the initial location if
    // that is a branch page, and emits changed() for the whole reset.
    _root.clear();
    _currentBranch = 0;
    go(initialLocation);
}

const RoutePage &Router::topPage() const
{
    // constLast() needs a page to return, which is why the bottom page of a branch is never
    // removed.
    return _root.isEmpty() ? branchStack(_currentBranch).constLast() : _root.constLast();
}

QString Router::location() const
{
    return topPage().location;
}

QString Router::path() const
{
    return RouteResolver::pathOf(location());
}

bool Router::canPop() const
{
    return !_root.isEmpty() || branchStack(_currentBranch).size() > 1;
}

bool Router::modalOpen() const
{
    return !_root.isEmpty() && _root.constLast().modal;
}

bool Router::hasPage(int key) const
{
    auto holds = [key](const QList<RoutePage> &pages) {
        return std::any_of(pages.cbegin(), pages.cend(), [key](const RoutePage &p) { return p.key == key; });
    };
    // Hidden branches are searched too, so a page counts as present while another branch is shown.
    return holds(_root) || std::any_of(_branches.cbegin(), _branches.cend(), holds);
}

QString Router::redirect(const QString &location) const
{
    const QString path = RouteResolver::pathOf(location);
    // Only the path is compared. A redirected location loses its query, any other is returned
    // whole.
    if (_desktop && (path == QLatin1String("/") || path == QLatin1String("/collection/search")))
        return QStringLiteral("/collection");
    return location;
}

// The root placement shows the error above the shell, so going to an unknown location leaves the
// branches as they were. The key is given by resolvePages().
RoutePage Router::errorPage(const QString &location)
{
    RoutePage page;
    page.location = location;
    page.placement = RoutePlacement::Root;
    page.error = true;
    return page;
}

// Never returns an empty list, which lets callers use constFirst() and constLast() unchecked. An
// unresolved location yields one error page that carries the location as asked for, before any
// redirect.
QList<RoutePage> Router::resolvePages(const QString &location, const QVariant &extra)
{
    QList<RoutePage> pages = RouteResolver::resolve(redirect(location), extra);
    if (pages.isEmpty())
        pages.append(errorPage(location));
    // Keys start at 1 and only count up, so the key of a closed page is not given to another one.
    for (RoutePage &page : pages)
        page.key = _nextKey++;
    return pages;
}

QList<RoutePage> &Router::stackFor(const RoutePage &page)
{
    return page.placement == RoutePlacement::Root ? _root : _branches[size_t(page.branch)];
}

void Router::go(const QString &location, const QVariant &extra)
{
    QList<RoutePage> pages = resolvePages(location, extra);
    // The first page decides the stack for the whole list.
    QList<RoutePage> &stack = stackFor(pages.constFirst());
    // Pages that stay at the same place on the same path keep their identity (and state); other
    // query values reach the kept screen as new arguments.
    for (qsizetype i = 0; i < pages.size() && i < stack.size(); ++i) {
        // The first difference ends the matching. With pages A and B on the stack under keys 1 and
        // 2, going to A and C keeps key 1 for A and gives C a new key.
        if (stack[i].pattern != pages[i].pattern
            || RouteResolver::pathOf(stack[i].location) != RouteResolver::pathOf(pages[i].location))
            break;
        pages[i].key = stack[i].key;
    }
    // A branch location closes the pages above the shell. A root location replaces those pages and
    // leaves the current branch underneath untouched.
    if (pages.constFirst().placement == RoutePlacement::Branch) {
        _currentBranch = pages.constFirst().branch;
        _root.clear();
    }
    stack = pages;
    emit changed();
}

int Router::pushPage(RoutePage page)
{
    // Read before the page is moved into its stack.
    const int key = page.key;
    if (page.placement == RoutePlacement::Branch)
        _currentBranch = page.branch;
    stackFor(page).append(std::move(page));
    emit changed();
    return key;
}

int Router::push(const QString &location, const QVariant &extra)
{
    // Only the last resolved page is pushed; its parents are dropped, although they have used up
    // keys. If the location resolves to keys 7 and 8, page 8 is pushed and returned.
    return pushPage(resolvePages(location, extra).constLast());
}

int Router::pushReplacement(const QString &location, const QVariant &extra)
{
    // Resolved before anything is removed, so the location may even refer to text held by the page
    // that goes away.
    RoutePage page = resolvePages(location, extra).constLast();
    QList<RoutePage> &current = _root.isEmpty() ? _branches[size_t(_currentBranch)] : _root;
    // The root stack may run empty, but a branch keeps its bottom page: a branch with pages A and
    // B becomes A and C, while one with only A also becomes A and C.
    if (current.size() > (&current == &_root ? 0 : 1))
        current.removeLast();
    return pushPage(std::move(page));
}

void Router::pop()
{
    if (!_root.isEmpty())
        _root.removeLast();
    else if (branchStack(_currentBranch).size() > 1)
        _branches[size_t(_currentBranch)].removeLast();
    else
        return;
    emit changed();
}

void Router::goBranch(int branch)
{
    if (branch < 0 || branch >= kBranchCount)
        return;
    if (branch == _currentBranch) {
        QList<RoutePage> &stack = _branches[size_t(branch)];
        // Needs at least one page in the branch, because begin() + 1 must not pass end(). The
        // bottom page stays with its key.
        stack.erase(stack.begin() + 1, stack.end());
    }
    _currentBranch = branch;
    emit changed();
}

void Router::showBranch(int branch)
{
    if (branch < 0 || branch >= kBranchCount || branch == _currentBranch)
        return;
    _currentBranch = branch;
    emit changed();
}

QString Router::hostStartLocation()
{
    return startLocation(AppEntry::entryArguments());
}

int Router::openHelp(const QString &topic, const QString &anchor)
{
    return push(helpLocation(topic, anchor));
}

QString Router::helpLocation(const QString &topic, const QString &anchor)
{
    return RouteResolver::build(QStringLiteral("/help"), {{"topic", topic}, {"anchor", anchor}});
}

QString Router::shelfLocation(const QString &shelfId, const QString &compartment, const QString &copy)
{
    // Encoding keeps a slash in the id from splitting the path: "a/b" gives "/shelves/a%2Fb".
    const QString path = QStringLiteral("/shelves/") + QString::fromUtf8(QUrl::toPercentEncoding(shelfId));
    // A copy is only meaningful inside a compartment.
    return RouteResolver::build(path, {{"compartment", compartment}, {"copy", compartment.isEmpty() ? QString() : copy}});
}

QString Router::startLocation(const QStringList &arguments)
{
    static const QString prefix = QStringLiteral("--route=");
    QString location = QStringLiteral("/");
    for (const QString &argument : arguments) {
        // A bare "--route=" is skipped and so does not override an earlier argument.
        // "--route=/help" gives "/help".
        if (argument.startsWith(prefix) && argument.size() > prefix.size())
            location = argument.mid(prefix.size());
    }
    return location;
}

QVariantList Router::rootPagesVariant() const
{
    return toVariantList(_root);
}

QVariantList Router::branchStacksVariant() const
{
    QVariantList stacks;
    // The explicit QVariant keeps each branch as one nested list; appending the list itself would
    // add its pages one by one and lose the branch borders.
    for (const auto &stack : _branches)
        stacks.append(QVariant(toVariantList(stack)));
    return stacks;
}

} // namespace quorvale
