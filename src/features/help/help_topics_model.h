#pragma once

#include "services/help/help_pack.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// The topics the help's list shows: those matching the query, in manifest order.
// Roles: topicId, title, excerpt, selected.
class HelpTopicsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { TopicIdRole = Qt::UserRole + 1, TitleRole, ExcerptRole, SelectedRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_topics.size()); }
    void show(QList<HelpTopic> topics, const QString &selected);

signals:
    void countChanged();

private:
    QList<HelpTopic> _topics;
    QString _selected;
};

// The sections of the chapter on display. Roles: text, heading (-1 before the first heading).
class HelpSectionsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { TextRole = Qt::UserRole + 1, HeadingRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_texts.size()); }
    // Replaces the sections when the text differs from the one shown.
    bool show(const QString &markdown);
    const QStringList &texts() const { return _texts; }
    const QList<int> &headings() const { return _headings; }

signals:
    void countChanged();

private:
    QString _markdown;
    QStringList _texts;
    QList<int> _headings;
};

} // namespace quorvale
