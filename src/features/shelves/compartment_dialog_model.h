#pragma once

#include "data/repositories/shelf_stats.h"
#include "features/shelves/spec_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace quorvale {

class ShelfRepository;

// The state of the compartment dialog: one more compartment of a shelf, or one compartment
// edited. A failed save keeps the dialog open with the reason; it can be saved again.
class CompartmentDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isNew READ isNew NOTIFY reset)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY fieldsChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY fieldsChanged)
    Q_PROPERTY(quorvale::SpecController *spec READ spec NOTIFY reset)
    Q_PROPERTY(QString nameError READ nameError NOTIFY errorsChanged)
    Q_PROPERTY(QString saveError READ saveError NOTIFY errorsChanged)

public:
    struct Start {
        QString shelfId;
        std::optional<CompartmentRow> compartment; // none: a new compartment
        std::optional<CompartmentRow> like;        // a new one starts from its spec
        std::optional<CompartmentMedia> suggestedMedia;
        QString suggestedName;
    };

    explicit CompartmentDialogModel(QObject *parent = nullptr);
    ~CompartmentDialogModel() override;

    void setRepository(std::shared_ptr<ShelfRepository> repository);
    void start(const Start &start);

    bool isNew() const { return !_compartment; }
    QString name() const { return _name; }
    QString description() const { return _description; }
    SpecController *spec() const { return _spec; }
    QString nameError() const { return _nameError; }
    QString saveError() const { return _saveError; }

    void setName(const QString &text);
    void setDescription(const QString &text);
    // A field of the size row changed; a size or medium change recomputes the capacity first.
    Q_INVOKABLE void specChanged(bool size);

    // Validates and writes; `saved` follows a successful write.
    Q_INVOKABLE void save();
    QCoro::Task<bool> saveNow();

signals:
    void reset();
    void fieldsChanged();
    void errorsChanged();
    void saved();

private:
    void setError(QString &field, const QString &text);

    std::shared_ptr<ShelfRepository> _repository;
    QString _shelfId;
    std::optional<CompartmentRow> _compartment;
    QString _name;
    QString _description;
    SpecController *_spec = nullptr;
    QString _nameError;
    QString _saveError;
};

} // namespace quorvale
