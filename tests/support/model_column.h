#pragma once

#include <QAbstractItemModel>
#include <QStringList>

namespace quorvale::test {

// A role's values down a list model, as text, read by the role's name as QML reads it.
inline QStringList column(const QAbstractItemModel &model, const char *role)
{
    QStringList values;
    const int key = model.roleNames().key(role);
    for (int row = 0; row < model.rowCount(); ++row)
        values.append(model.data(model.index(row, 0), key).toString());
    return values;
}

} // namespace quorvale::test
