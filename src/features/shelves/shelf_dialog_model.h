#pragma once

#include "app/components/record_list_model.h"
#include "app/startup/app_startup.h"
#include "data/repositories/shelf_stats.h"

#include <QColor>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace quorvale {

class ShelfRepository;
class SpecController;

// The state of the shelf dialog: a new shelf with its compartments, or an existing shelf and the
// inner sizes of all its compartments. Rows after the first follow the first row until they are
// changed themselves (or relinked). Saving writes through the shelf repository; a failed save is
// reported and may be tried again.
class ShelfDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isNew READ isNew NOTIFY reset)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY fieldsChanged)
    Q_PROPERTY(QString room READ room WRITE setRoom NOTIFY fieldsChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY fieldsChanged)
    Q_PROPERTY(QString count READ count WRITE setCount NOTIFY fieldsChanged)
    Q_PROPERTY(QString columns READ columns WRITE setColumns NOTIFY fieldsChanged)
    Q_PROPERTY(QColor color READ color NOTIFY fieldsChanged)
    // Index in `palette`; -1 for a stored colour outside it.
    Q_PROPERTY(int paletteIndex READ paletteIndex NOTIFY fieldsChanged)
    Q_PROPERTY(quorvale::RecordListModel *palette READ paletteColors CONSTANT)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY rowsChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY errorsChanged)
    Q_PROPERTY(QString countError READ countError NOTIFY errorsChanged)
    Q_PROPERTY(QString columnsError READ columnsError NOTIFY errorsChanged)
    Q_PROPERTY(QString saveError READ saveError NOTIFY errorsChanged)

public:
    static const QList<qint64> &palette();

    explicit ShelfDialogModel(QObject *parent = nullptr);
    ~ShelfDialogModel() override;

    void setRepository(std::shared_ptr<ShelfRepository> repository);

    // A new shelf: four rows, colour 0xFFE8603C.
    void startNew();
    // A new shelf written through the running application's shelves (dialogs opened from other screens).
    Q_INVOKABLE void startNewFor(quorvale::AppStartup *app);
    // An existing shelf with its compartments in shelf order and the medium suggested for each.
    void startEdit(const ShelfRow &shelf, const QList<CompartmentRow> &compartments,
                   const QHash<QString, CompartmentMedia> &suggestedMedia);
    void startEdit(const ShelfWithStats &shelf);

    bool isNew() const { return !_shelf; }
    QString name() const { return _name; }
    QString room() const { return _room; }
    QString description() const { return _description; }
    QString count() const { return _count; }
    QString columns() const { return _columns; }
    QColor color() const;
    qint64 argb() const { return _color; }
    int paletteIndex() const;
    // The palette as swatches QML shows (role "fill"); a swatch is named by its place in `palette`.
    RecordListModel *paletteColors() const { return _paletteColors; }
    const QList<SpecController *> &rows() const { return _rows; }
    int rowCount() const { return int(_rows.size()); }
    // The compartment size row at the index, or null.
    Q_INVOKABLE quorvale::SpecController *row(int index) const;
    bool saving() const { return _saving; }
    QString nameError() const { return _nameError; }
    QString countError() const { return _countError; }
    QString columnsError() const { return _columnsError; }
    QString saveError() const { return _saveError; }

    void setName(const QString &text);
    void setRoom(const QString &text);
    void setDescription(const QString &text);
    // Every edit brings the rows of a new shelf to the count.
    void setCount(const QString &text);
    void setColumns(const QString &text);
    Q_INVOKABLE void selectColor(int paletteIndex);
    // A field of row `index` changed; `size` when a size or the medium changed (not only the capacity).
    Q_INVOKABLE void rowChanged(int index, bool size);
    // The row takes the first row's values and follows it again.
    Q_INVOKABLE void relink(int index);
    // The text under a row: "same as …" for a linked row; empty otherwise.
    Q_INVOKABLE QString linkedText(int index) const;

    // Shows the errors of invalid fields; true when every field is valid.
    Q_INVOKABLE bool validate();
    // Validates, then writes; `saved` tells the shelf id, a failure sets `saveError` and clears
    // `saving` so the user can try again.
    Q_INVOKABLE void save();
    QCoro::Task<std::optional<QString>> saveNow();

signals:
    void reset();
    void fieldsChanged();
    void rowsChanged();
    void savingChanged();
    void errorsChanged();
    void saved(const QString &shelfId);

private:
    void clear();
    void syncRows();
    // Rows taken out of the dialog are deleted only after the views heard of it: a view that
    // still showed a deleted row would read its fields from nothing.
    void retire(SpecController *row);
    void deleteRetired();
    void setSaving(bool saving);
    void setError(QString &field, const QString &text);
    SpecController *makeRow(const QString &name, const std::optional<CompartmentRow> &from, const std::optional<QString> &id,
                            std::optional<CompartmentMedia> suggested);
    std::optional<int> columnsValue() const;

    std::shared_ptr<ShelfRepository> _repository;
    std::optional<ShelfRow> _shelf;
    QString _name;
    QString _room;
    QString _description;
    QString _count;
    QString _columns;
    qint64 _color = 0xFFE8603C;
    QList<SpecController *> _rows;
    QList<SpecController *> _retired;
    bool _saving = false;
    QString _nameError;
    QString _countError;
    QString _columnsError;
    QString _saveError;
    RecordListModel *_paletteColors;
};

} // namespace quorvale
