#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace quorvale {

// The editions marked in the collection browser, in the order they were marked.
class EditionSelection {
public:
    bool contains(const QString &id) const { return _members.contains(id); }
    bool isEmpty() const { return _order.isEmpty(); }
    qsizetype size() const { return _order.size(); }
    const QStringList &ids() const { return _order; }

    // Adds an absent id, removes a present one.
    void toggle(const QString &id);
    void add(const QStringList &ids);
    void remove(const QStringList &ids);
    void clear();
    // Whether every id of a non-empty list is marked.
    bool containsAll(const QStringList &ids) const;

private:
    QStringList _order;
    QSet<QString> _members;
};

} // namespace quorvale
