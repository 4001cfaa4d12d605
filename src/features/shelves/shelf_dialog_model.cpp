/*
 * Fills the dialog's sections for a new or an existing shelf and writes them back through the
 * repository. Both starts pass through clear(); from then on the presence of _shelf decides
 * whether a save creates or updates. save() starts saveNow(), which copies all input into locals
 * before its first suspension, so later edits do not alter a running write. After a suspension the
 * model may be gone, so it is reached only through a QPointer.
 */
#include "features/shelves/shelf_dialog_model.h"

#include "app/providers/providers.h"
#include "app/providers/repository_providers.h"
#include "data/repositories/shelf_repository.h"
#include "domain/compartment_names.h"
#include "features/shelves/shelf_failures.h"
#include "features/shelves/spec_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"

#include <QPointer>

namespace quorvale {

namespace {

// Blank text becomes no value, so an emptied field is saved as absent: "  Study " gives "Study", "
// " gives none.
std::optional<QString> noneIfBlank(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

ShelfDialogModel::ShelfDialogModel(QObject *parent) : QObject(parent)
{
    // An existing shelf keeps its rows whatever the count field says. For a new one, text that is
    // not a number asks for 0 rows.
    connect(&_form, &ShelfFormModel::countEdited, this, [this] {
        if (isNew())
            _compartments.resize(_form.countValue().value_or(0));
    });
}

ShelfDialogModel::~ShelfDialogModel() = default;

void ShelfDialogModel::setRepository(std::shared_ptr<ShelfRepository> repository)
{
    _repository = std::move(repository);
}

void ShelfDialogModel::clear()
{
    _compartments.clear();
    _shelf.reset();
    _colors.setArgb(ShelfColorModel::palette().first());
    setSaveError({});
    setSaving(false);
}

void ShelfDialogModel::startNewFor(AppStartup *app)
{
    // Without a ready application the repository becomes null: the dialog can still be filled in,
    // but saveNow() writes nothing.
    const bool ready = app && app->status() == AppStartup::Status::Ready && app->providers();
    setRepository(ready ? app->providers()->read(shelfRepositoryProvider) : nullptr);
    startNew();
}

void ShelfDialogModel::startNew()
{
    clear();
    _form.show({.count = QStringLiteral("4")});
    // show() emits no countEdited, so the rows matching the "4" above are made here.
    _compartments.resize(4);
    emit reset();
}

void ShelfDialogModel::startEdit(const ShelfRow &shelf, const QList<CompartmentRow> &compartments,
                                 const QHash<QString, CompartmentMedia> &suggestedMedia)
{
    clear();
    _shelf = shelf;
    // No count is given, because validate() asks for one only of a new shelf. Missing values
    // become empty text, which saveNow() turns back into none.
    _form.show({.name = shelf.name,
                .room = shelf.room.value_or(QString()),
                .description = shelf.description.value_or(QString()),
                .columns = shelf.columns ? QString::number(*shelf.columns) : QString()});
    _colors.setArgb(shelf.color);
    _compartments.show(compartments, suggestedMedia);
    emit reset();
    _compartments.deleteRetired();
}

void ShelfDialogModel::startEdit(const ShelfWithStats &shelf)
{
    QList<CompartmentRow> rows;
    QHash<QString, CompartmentMedia> suggested;
    for (const CompartmentStats &stats : shelf.compartments) {
        rows.append(stats.compartment);
        suggested.insert(stats.compartment.id, stats.suggestedMedia());
    }
    startEdit(shelf.shelf, rows, suggested);
}

void ShelfDialogModel::setSaveError(const QString &text)
{
    if (_saveError == text)
        return;
    _saveError = text;
    emit saveErrorChanged();
}

bool ShelfDialogModel::validate()
{
    return _form.validate(isNew());
}

void ShelfDialogModel::setSaving(bool saving)
{
    if (_saving == saving)
        return;
    _saving = saving;
    emit savingChanged();
}

void ShelfDialogModel::save()
{
    // The model is passed as a parameter, which the coroutine keeps in its own frame; a capture
    // would die with this temporary lambda at the first suspension. A refused or failed save
    // yields no id, so saved is not emitted.
    [](QPointer<ShelfDialogModel> self) -> QCoro::Task<void> {
        auto task = self->saveNow();
        const std::optional<QString> id = co_await std::move(task);
        if (self && id)
            emit self->saved(*id);
    }(QPointer<ShelfDialogModel>(this));
}

QCoro::Task<std::optional<QString>> ShelfDialogModel::saveNow()
{
    // A running save is checked first, so a repeat leaves the shown errors alone; validation comes
    // before the repository check and shows field errors even without one.
    if (_saving || !validate() || !_repository)
        co_return std::nullopt;
    setSaveError({});
    setSaving(true);
    QPointer<ShelfDialogModel> self(this);
    // This copy keeps the repository alive until the writes end, even if the model is destroyed or
    // given another one.
    std::shared_ptr<ShelfRepository> repository = _repository;
    const QString name = _form.name().trimmed();
    const std::optional<QString> room = noneIfBlank(_form.room());
    const std::optional<QString> description = noneIfBlank(_form.description());
    const std::optional<int> columns = _form.columnsValue();
    const qint64 color = _colors.argb();
    QList<std::pair<QString, CompartmentSpec>> specs;
    // The ids matter only when updating; creating passes the specs alone, in row order.
    for (const SpecController *row : _compartments.rows())
        specs.append({row->compartmentId(), row->spec()});
    std::optional<QString> shelfId;
    try {
        if (!_shelf) {
            NewShelf options;
            options.room = room;
            options.description = description;
            options.color = color;
            options.compartmentCount = _form.countValue().value_or(0);
            options.columns = columns;
            for (const auto &entry : std::as_const(specs))
                options.specs.append(entry.second);
            auto task = repository->createShelf(name, options);
            shelfId = co_await std::move(task);
        } else {
            const QString id = _shelf->id;
            auto update = repository->updateShelf(id, name, description, room, color, columns);
            co_await std::move(update);
            auto writeSpecs = repository->saveCompartmentSpecs(specs);
            co_await std::move(writeSpecs);
            shelfId = id;
        }
    } catch (...) {
        // The dialog stays open with the reason shown, ready for another try.
        const QString text = failureText(std::current_exception());
        if (self) {
            self->setSaving(false);
            self->setSaveError(text);
        }
        co_return std::nullopt;
    }
    if (self)
        self->setSaving(false);
    co_return shelfId;
}

} // namespace quorvale
