/*
 * Holds the rows of two flat lists for QML, the help topics and the sections of a chapter. Each
 * model is filled through its show(), which leaves the rows alone when the content is the same and
 * otherwise resets the model. That spares the views from rebuilding their items on each refresh.
 */
#include "features/help/help_topics_model.h"

#include "services/help/help_headings.h"

namespace quorvale {

int HelpTopicsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent gets 0 rows.
    return parent.isValid() ? 0 : int(_topics.size());
}

QVariant HelpTopicsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _topics.size())
        return {};
    const HelpTopic &topic = _topics.at(index.row());
    switch (role) {
    case TopicIdRole: return topic.id;
    case TitleRole: return topic.title;
    case ExcerptRole: return topic.excerpt;
    case SelectedRole: return topic.id == _selected;
    default: return {};
    }
}

QHash<int, QByteArray> HelpTopicsModel::roleNames() const
{
    return {{TopicIdRole, "topicId"}, {TitleRole, "title"}, {ExcerptRole, "excerpt"}, {SelectedRole, "selected"}};
}

void HelpTopicsModel::show(QList<HelpTopic> topics, const QString &selected)
{
    if (topics == _topics) {
        if (selected != _selected) {
            _selected = selected;
            // Both the old and the new selected row change, so the whole range is announced,
            // limited to the one role. An empty list has no index to report.
            if (!_topics.isEmpty())
                emit dataChanged(index(0), index(int(_topics.size()) - 1), {SelectedRole});
        }
        return;
    }
    // Read before the rows are replaced, so that countChanged() is emitted only for a different
    // number.
    const int before = count();
    beginResetModel();
    _topics = std::move(topics);
    _selected = selected;
    endResetModel();
    if (before != count())
        emit countChanged();
}

int HelpSectionsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_texts.size());
}

QVariant HelpSectionsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _texts.size())
        return {};
    if (role == TextRole)
        return _texts.at(index.row());
    if (role == HeadingRole)
        return _headings.at(index.row());
    return {};
}

QHash<int, QByteArray> HelpSectionsModel::roleNames() const
{
    return {{TextRole, "text"}, {HeadingRole, "heading"}};
}

// Returns true when the rows were rebuilt and false when they were kept.
bool HelpSectionsModel::show(const QString &markdown)
{
    if (markdown == _markdown && !(markdown.isEmpty() && !_texts.isEmpty()))
        return false;
    const int before = count();
    beginResetModel();
    _markdown = markdown;
    _texts.clear();
    _headings.clear();
    // _texts and _headings grow together, one entry per section, because data() checks the row
    // against _texts alone and then reads either list. A section without a heading gets -1.
    for (const HelpSection &section : splitHelpSections(markdown)) {
        _texts.append(section.text);
        _headings.append(section.heading.value_or(-1));
    }
    endResetModel();
    if (before != count())
        emit countChanged();
    return true;
}

} // namespace quorvale
