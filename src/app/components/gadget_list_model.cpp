/*
 * Adapts a gadget's meta-object to the keyed row model. The property names become the roles in
 * index order, and fields and keys are later read back by the same index from the gadget stored in
 * each row's variant.
 */
#include "app/components/gadget_list_model.h"

#include <QMetaProperty>

namespace quorvale {

namespace {

QList<QByteArray> propertyNames(const QMetaObject &type)
{
    QList<QByteArray> names;
    for (int i = 0; i < type.propertyCount(); ++i)
        names.append(type.property(i).name());
    return names;
}

} // namespace

GadgetListModel::GadgetListModel(const QMetaObject &type, const char *keyProperty, QObject *parent)
    : KeyedRowsModel(propertyNames(type), parent), _type(type), _keyProperty(type.indexOfProperty(keyProperty))
{
    Q_ASSERT(_keyProperty >= 0);
}

QVariant GadgetListModel::fieldOf(const QVariant &row, int field) const
{
    // `readOnGadget` needs the gadget's own address, which `constData` gives.
    return _type.property(field).readOnGadget(row.constData());
}

QVariant GadgetListModel::keyOf(const QVariant &row) const
{
    return fieldOf(row, _keyProperty);
}

QVariant GadgetListModel::get(int row) const
{
    return row >= 0 && row < count() ? rowValues().at(row) : QVariant(_type.metaType());
}

} // namespace quorvale
