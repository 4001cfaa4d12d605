#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvale {

// The shelf dialog's text fields as typed, and the errors shown under the invalid ones.
class ShelfFormModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a section of the shelf dialog's model")
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY fieldsChanged)
    Q_PROPERTY(QString room READ room WRITE setRoom NOTIFY fieldsChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY fieldsChanged)
    Q_PROPERTY(QString count READ count WRITE setCount NOTIFY fieldsChanged)
    Q_PROPERTY(QString columns READ columns WRITE setColumns NOTIFY fieldsChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY errorsChanged)
    Q_PROPERTY(QString countError READ countError NOTIFY errorsChanged)
    Q_PROPERTY(QString columnsError READ columnsError NOTIFY errorsChanged)

public:
    struct Fields {
        QString name{};
        QString room{};
        QString description{};
        QString count{};
        QString columns{};
    };

    explicit ShelfFormModel(QObject *parent = nullptr);

    QString name() const { return _fields.name; }
    QString room() const { return _fields.room; }
    QString description() const { return _fields.description; }
    QString count() const { return _fields.count; }
    QString columns() const { return _fields.columns; }
    QString nameError() const { return _nameError; }
    QString countError() const { return _countError; }
    QString columnsError() const { return _columnsError; }
    // The count as a number, if it is one.
    std::optional<int> countValue() const;
    // The columns, when given and at least one.
    std::optional<int> columnsValue() const;

    void setName(const QString &text);
    void setRoom(const QString &text);
    void setDescription(const QString &text);
    // Every edit tells `countEdited`: a new shelf's rows follow the count.
    void setCount(const QString &text);
    void setColumns(const QString &text);

    // Starts over with these fields and no errors shown.
    void show(const Fields &fields);
    // Shows the errors of invalid fields; true when every field is valid. The count is only asked
    // of a new shelf.
    bool validate(bool withCount);

signals:
    void fieldsChanged();
    void errorsChanged();
    void countEdited();

private:
    void setError(QString &field, const QString &text);

    Fields _fields;
    QString _nameError;
    QString _countError;
    QString _columnsError;
};

} // namespace quorvale
