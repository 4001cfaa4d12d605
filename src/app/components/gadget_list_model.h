#pragma once

#include "app/components/keyed_rows_model.h"

#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QVariant>

#include <optional>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// A list QML shows, one row per value of a `Q_GADGET` type: the gadget's properties are the roles,
// by name, so delegates take them as required properties. Each row is known by its key property;
// an update that keeps the keys in their order only tells the views which values changed, so the
// delegates (and a menu open on one) stay.
class GadgetListModel : public KeyedRowsModel {
    Q_OBJECT
    QML_ANONYMOUS
    // Notifies on every update, not only when the number changes: bindings that read a row through
    // `get` depend on it.
    Q_PROPERTY(int count READ count NOTIFY contentChanged)

public:
    GadgetListModel(const QMetaObject &type, const char *keyProperty, QObject *parent = nullptr);

    template<typename T>
    void setRows(const QList<T> &rows)
    {
        Q_ASSERT(&T::staticMetaObject == &_type);
        QVariantList values;
        values.reserve(rows.size());
        for (const T &row : rows)
            values.append(QVariant::fromValue(row));
        replaceRows(std::move(values));
    }

    // The row of the given key, or -1.
    int rowOf(const QString &key) const { return rowOfKey(key); }
    template<typename T>
    const T *find(const QString &key) const
    {
        const int row = rowOf(key);
        return row < 0 ? nullptr : static_cast<const T *>(rowValues().at(row).constData());
    }

    // The row's value as QML reads a list model's row (`ListModel.get`); an empty value outside the
    // list, so a typed property can hold it.
    Q_INVOKABLE QVariant get(int row) const;

protected:
    QVariant fieldOf(const QVariant &row, int field) const override;
    QVariant keyOf(const QVariant &row) const override;

private:
    const QMetaObject &_type;
    int _keyProperty = -1;
};

// The list of one row type, whose rows C++ reads back as values.
template<typename T>
class GadgetList : public GadgetListModel {
public:
    explicit GadgetList(const char *keyProperty, QObject *parent = nullptr)
        : GadgetListModel(T::staticMetaObject, keyProperty, parent)
    {
    }

    void setRows(const QList<T> &rows) { GadgetListModel::setRows(rows); }

    QList<T> records() const
    {
        QList<T> all;
        all.reserve(count());
        for (int row = 0; row < count(); ++row)
            all.append(get(row).template value<T>());
        return all;
    }

    // The row of that key, if listed.
    std::optional<T> record(const QString &key) const
    {
        const T *row = find<T>(key);
        return row ? std::optional<T>(*row) : std::nullopt;
    }
};

} // namespace quorvale
