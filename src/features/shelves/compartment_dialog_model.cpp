/*
 * Holds the fields of the compartment dialog from opening to saving. start() loads them from an
 * existing compartment or from suggestions, the setters follow the input, and save() validates and
 * writes through the repository. The repository has to be set before a save can succeed. Writing
 * is asynchronous and the dialog may be gone when it ends, so the code after each wait checks a
 * QPointer before touching the model.
 */
#include "features/shelves/compartment_dialog_model.h"

#include "data/repositories/shelf_repository.h"
#include "domain/compartment_names.h"
#include "features/shelves/shelf_failures.h"
#include "features/shelves/spec_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"

#include <QPointer>

namespace quorvale {

// The fields always have a row to show, also before the dialog is prepared.
CompartmentDialogModel::CompartmentDialogModel(QObject *parent)
    : QObject(parent), _spec(new SpecController(SpecController::Options{}, this))
{
}

CompartmentDialogModel::~CompartmentDialogModel() = default;

void CompartmentDialogModel::setRepository(std::shared_ptr<ShelfRepository> repository)
{
    _repository = std::move(repository);
}

void CompartmentDialogModel::start(const Start &start)
{
    _shelfId = start.shelfId;
    _compartment = start.compartment;
    _name = _compartment ? compartmentDisplayName(_compartment->name) : start.suggestedName;
    _description = _compartment ? _compartment->description.value_or(QString()) : QString();
    // The old controller is deleted later, not at once, because bindings may still refer to it
    // until reset makes them read the new one.
    if (_spec)
        _spec->deleteLater();
    // An edited compartment takes precedence over the one to start from, and only an edited one
    // passes its id to the controller.
    const std::optional<CompartmentRow> from = _compartment ? _compartment : start.like;
    _spec = new SpecController({from, _compartment ? std::optional(_compartment->id) : std::nullopt, {},
                                start.suggestedMedia},
                               this);
    _nameError.clear();
    _saveError.clear();
    // Emitted after all fields are set, so that handlers never see a mix of the old and the new
    // compartment.
    emit reset();
    emit fieldsChanged();
    emit errorsChanged();
}

void CompartmentDialogModel::setName(const QString &text)
{
    if (_name == text)
        return;
    _name = text;
    // The error goes away with the first visible character; typing only spaces leaves it standing.
    if (!text.trimmed().isEmpty())
        setError(_nameError, {});
    emit fieldsChanged();
}

void CompartmentDialogModel::setDescription(const QString &text)
{
    if (_description == text)
        return;
    _description = text;
    emit fieldsChanged();
}

void CompartmentDialogModel::specChanged(bool size)
{
    if (size && _spec)
        _spec->recompute();
}

void CompartmentDialogModel::setError(QString &field, const QString &text)
{
    if (field == text)
        return;
    field = text;
    emit errorsChanged();
}

void CompartmentDialogModel::save()
{
    // The pointer is a parameter and not a capture: parameters are copied into the coroutine's
    // frame, while captures would vanish with the temporary lambda at the first suspension.
    [](QPointer<CompartmentDialogModel> self) -> QCoro::Task<void> {
        auto task = self->saveNow();
        const bool done = co_await std::move(task);
        if (self && done)
            emit self->saved();
    }(QPointer<CompartmentDialogModel>(this));
}

QCoro::Task<bool> CompartmentDialogModel::saveNow()
{
    setError(_nameError, _name.trimmed().isEmpty() ? currentL10n().shelfNameRequired() : QString());
    if (!_nameError.isEmpty() || !_repository || !_spec)
        co_return false;
    setError(_saveError, {});
    QPointer<CompartmentDialogModel> self(this);
    // Copies taken before the wait keep the repository alive and fix the values to write, so later
    // typing does not affect a save under way.
    std::shared_ptr<ShelfRepository> repository = _repository;
    const QString name = _name.trimmed();
    const QString trimmed = _description.trimmed();
    // A description of only spaces is written as no description.
    const std::optional<QString> description = trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
    const CompartmentSpec spec = _spec->spec();
    try {
        if (_compartment) {
            auto task = repository->updateCompartment(_compartment->id, name, description, spec);
            co_await std::move(task);
        } else {
            auto task = repository->createCompartment(name, _shelfId, spec.capacity, description, spec);
            co_await std::move(task);
        }
    } catch (...) {
        // The model may have been destroyed during the write, in which case the failure has
        // nowhere to be shown.
        if (self)
            self->setError(self->_saveError, failureText(std::current_exception()));
        co_return false;
    }
    co_return true;
}

} // namespace quorvale
