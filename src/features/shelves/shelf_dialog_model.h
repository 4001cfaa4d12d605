#pragma once

#include "app/startup/app_startup.h"
#include "data/repositories/shelf_stats.h"
#include "features/shelves/shelf_color_model.h"
#include "features/shelves/shelf_compartments_model.h"
#include "features/shelves/shelf_form_model.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace quorvale {

class ShelfRepository;

// The shelf dialog: a new shelf with its compartments, or an existing shelf and the inner sizes of
// all its compartments, in three sections the dialog composes (its text fields, its colour, its
// compartment sizes). Saving writes through the shelf repository; a failed save is reported and may
// be tried again.
class ShelfDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isNew READ isNew NOTIFY reset)
    Q_PROPERTY(quorvale::ShelfFormModel *form READ form CONSTANT)
    Q_PROPERTY(quorvale::ShelfColorModel *colors READ colors CONSTANT)
    Q_PROPERTY(quorvale::ShelfCompartmentsModel *compartments READ compartments CONSTANT)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveErrorChanged)

public:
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
    ShelfFormModel *form() { return &_form; }
    ShelfColorModel *colors() { return &_colors; }
    ShelfCompartmentsModel *compartments() { return &_compartments; }
    bool saving() const { return _saving; }
    QString saveError() const { return _saveError; }

    // Shows the errors of invalid fields; true when every field is valid.
    Q_INVOKABLE bool validate();
    // Validates, then writes; `saved` tells the shelf id, a failure sets `saveError` and clears
    // `saving` so the user can try again.
    Q_INVOKABLE void save();
    QCoro::Task<std::optional<QString>> saveNow();

signals:
    void reset();
    void savingChanged();
    void saveErrorChanged();
    void saved(const QString &shelfId);

private:
    void clear();
    void setSaving(bool saving);
    void setSaveError(const QString &text);

    std::shared_ptr<ShelfRepository> _repository;
    std::optional<ShelfRow> _shelf;
    bool _saving = false;
    QString _saveError;
    ShelfFormModel _form;
    ShelfColorModel _colors;
    ShelfCompartmentsModel _compartments;
};

} // namespace quorvale
