#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// A short list of choices for a combo box: {value, label}, `value` the stored name.
class ChoiceRows : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role { ValueRole = Qt::UserRole + 1, LabelRole };

    struct Choice {
        QString value;
        QString label;

        bool operator==(const Choice &) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    // Shows `choices`; the same choices again change nothing.
    void show(const QList<Choice> &choices);
    const QList<Choice> &choices() const { return _choices; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<Choice> _choices;
};

} // namespace quorvale
