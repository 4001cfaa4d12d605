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

constexpr int maxCompartments = 200;
constexpr int maxColumns = 50;

std::optional<int> integerOf(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<QString> noneIfBlank(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

const QList<qint64> &ShelfDialogModel::palette()
{
    static const QList<qint64> colors{0xFFE8603C, 0xFFE0A100, 0xFF2E9E5B, 0xFF1F9E9E, 0xFF3A7BD5,
                                      0xFF6E56CF, 0xFFC2417F, 0xFF8D6E63, 0xFF546E7A, 0xFF2B2B2B};
    return colors;
}

ShelfDialogModel::ShelfDialogModel(QObject *parent)
    : QObject(parent), _paletteColors(new RecordListModel({"fill"}, {}, this))
{
    QList<QVariantMap> swatches;
    for (const qint64 argb : palette())
        swatches.append({{QStringLiteral("fill"), QColor::fromRgba(QRgb(quint32(argb)))}});
    _paletteColors->setRows(std::move(swatches));
}

ShelfDialogModel::~ShelfDialogModel() = default;

void ShelfDialogModel::setRepository(std::shared_ptr<ShelfRepository> repository)
{
    _repository = std::move(repository);
}

void ShelfDialogModel::clear()
{
    for (SpecController *row : std::as_const(_rows))
        retire(row);
    _rows.clear();
    _shelf.reset();
    _name.clear();
    _room.clear();
    _description.clear();
    _count.clear();
    _columns.clear();
    _color = palette().first();
    _nameError.clear();
    _countError.clear();
    _columnsError.clear();
    _saveError.clear();
    setSaving(false);
}

void ShelfDialogModel::startNewFor(AppStartup *app)
{
    const bool ready = app && app->status() == AppStartup::Status::Ready && app->providers();
    setRepository(ready ? app->providers()->read(shelfRepositoryProvider) : nullptr);
    startNew();
}

void ShelfDialogModel::startNew()
{
    clear();
    _count = QStringLiteral("4");
    syncRows();
    emit reset();
    emit fieldsChanged();
    emit rowsChanged();
    emit errorsChanged();
    deleteRetired();
}

void ShelfDialogModel::startEdit(const ShelfRow &shelf, const QList<CompartmentRow> &compartments,
                                 const QHash<QString, CompartmentMedia> &suggestedMedia)
{
    clear();
    _shelf = shelf;
    _name = shelf.name;
    _room = shelf.room.value_or(QString());
    _description = shelf.description.value_or(QString());
    _columns = shelf.columns ? QString::number(*shelf.columns) : QString();
    _color = shelf.color;
    for (const CompartmentRow &row : compartments) {
        const auto suggested = suggestedMedia.constFind(row.id);
        makeRow(compartmentDisplayName(row.name), row, row.id,
                suggested == suggestedMedia.cend() ? std::nullopt : std::optional(*suggested));
    }
    for (qsizetype i = 1; i < _rows.size(); ++i)
        _rows.at(i)->setLinked(_rows.at(i)->sameAs(*_rows.first()));
    emit reset();
    emit fieldsChanged();
    emit rowsChanged();
    emit errorsChanged();
    deleteRetired();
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

SpecController *ShelfDialogModel::makeRow(const QString &name, const std::optional<CompartmentRow> &from,
                                          const std::optional<QString> &id, std::optional<CompartmentMedia> suggested)
{
    auto *row = new SpecController({from, id, name, suggested}, this);
    _rows.append(row);
    return row;
}

void ShelfDialogModel::syncRows()
{
    if (!isNew())
        return;
    const int target = std::clamp(integerOf(_count).value_or(0), 0, maxCompartments);
    bool changed = false;
    while (_rows.size() > target) {
        retire(_rows.takeLast());
        changed = true;
    }
    while (_rows.size() < target) {
        const QString name = currentL10n().appDefaultCompartmentName(ShelfRepository::compartmentName(int(_rows.size())));
        SpecController *first = _rows.isEmpty() ? nullptr : _rows.first();
        SpecController *row = makeRow(name, std::nullopt, std::nullopt, CompartmentMedia::lp);
        if (first) {
            row->copyFrom(*first);
            row->setLinked(true);
        }
        changed = true;
    }
    if (changed)
        emit rowsChanged();
    deleteRetired();
}

void ShelfDialogModel::retire(SpecController *row)
{
    _retired.append(row);
}

void ShelfDialogModel::deleteRetired()
{
    // Later, not now: the views drop their items for these rows with deleteLater as well, and go
    // first that way.
    for (SpecController *row : std::as_const(_retired))
        row->deleteLater();
    _retired.clear();
}

QColor ShelfDialogModel::color() const
{
    return QColor::fromRgba(QRgb(quint32(_color)));
}

int ShelfDialogModel::paletteIndex() const
{
    return int(palette().indexOf(_color));
}

SpecController *ShelfDialogModel::row(int index) const
{
    return index >= 0 && index < _rows.size() ? _rows.at(index) : nullptr;
}

void ShelfDialogModel::setName(const QString &text)
{
    if (_name == text)
        return;
    _name = text;
    if (!_nameError.isEmpty() && !text.trimmed().isEmpty())
        setError(_nameError, {});
    emit fieldsChanged();
}

void ShelfDialogModel::setRoom(const QString &text)
{
    if (_room == text)
        return;
    _room = text;
    emit fieldsChanged();
}

void ShelfDialogModel::setDescription(const QString &text)
{
    if (_description == text)
        return;
    _description = text;
    emit fieldsChanged();
}

void ShelfDialogModel::setCount(const QString &text)
{
    if (_count == text)
        return;
    _count = text;
    setError(_countError, {});
    syncRows();
    emit fieldsChanged();
}

void ShelfDialogModel::setColumns(const QString &text)
{
    if (_columns == text)
        return;
    _columns = text;
    setError(_columnsError, {});
    emit fieldsChanged();
}

void ShelfDialogModel::selectColor(int index)
{
    if (index < 0 || index >= palette().size() || palette().at(index) == _color)
        return;
    _color = palette().at(index);
    emit fieldsChanged();
}

void ShelfDialogModel::rowChanged(int index, bool size)
{
    if (index < 0 || index >= _rows.size())
        return;
    SpecController *row = _rows.at(index);
    if (size)
        row->recompute();
    if (index > 0) {
        row->setLinked(false);
        return;
    }
    for (qsizetype i = 1; i < _rows.size(); ++i) {
        if (_rows.at(i)->linked())
            _rows.at(i)->copyFrom(*row);
    }
}

void ShelfDialogModel::relink(int index)
{
    if (index <= 0 || index >= _rows.size())
        return;
    _rows.at(index)->copyFrom(*_rows.first());
    _rows.at(index)->setLinked(true);
}

QString ShelfDialogModel::linkedText(int index) const
{
    if (index <= 0 || index >= _rows.size() || !_rows.at(index)->linked())
        return {};
    return currentL10n().compartmentFollows(_rows.first()->name());
}

void ShelfDialogModel::setError(QString &field, const QString &text)
{
    if (field == text)
        return;
    field = text;
    emit errorsChanged();
}

std::optional<int> ShelfDialogModel::columnsValue() const
{
    const std::optional<int> value = integerOf(_columns);
    return value && *value >= 1 ? value : std::nullopt;
}

bool ShelfDialogModel::validate()
{
    setError(_nameError, _name.trimmed().isEmpty() ? currentL10n().shelfNameRequired() : QString());
    const std::optional<int> count = integerOf(_count);
    const bool countValid = !isNew() || (count && *count >= 0 && *count <= maxCompartments);
    setError(_countError, countValid ? QString() : QStringLiteral("0–200"));
    const std::optional<int> columns = integerOf(_columns);
    const bool columnsValid = _columns.trimmed().isEmpty() || (columns && *columns >= 1 && *columns <= maxColumns);
    setError(_columnsError, columnsValid ? QString() : QStringLiteral("1–50"));
    return _nameError.isEmpty() && _countError.isEmpty() && _columnsError.isEmpty();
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
    [](QPointer<ShelfDialogModel> self) -> QCoro::Task<void> {
        auto task = self->saveNow();
        const std::optional<QString> id = co_await std::move(task);
        if (self && id)
            emit self->saved(*id);
    }(QPointer<ShelfDialogModel>(this));
}

QCoro::Task<std::optional<QString>> ShelfDialogModel::saveNow()
{
    if (_saving || !validate() || !_repository)
        co_return std::nullopt;
    setError(_saveError, {});
    setSaving(true);
    QPointer<ShelfDialogModel> self(this);
    std::shared_ptr<ShelfRepository> repository = _repository;
    const QString name = _name.trimmed();
    const std::optional<QString> room = noneIfBlank(_room);
    const std::optional<QString> description = noneIfBlank(_description);
    const std::optional<int> columns = columnsValue();
    QList<std::pair<QString, CompartmentSpec>> specs;
    for (const SpecController *row : std::as_const(_rows))
        specs.append({row->compartmentId(), row->spec()});
    std::optional<QString> shelfId;
    try {
        if (!_shelf) {
            NewShelf options;
            options.room = room;
            options.description = description;
            options.color = _color;
            options.compartmentCount = integerOf(_count).value_or(0);
            options.columns = columns;
            for (const auto &entry : std::as_const(specs))
                options.specs.append(entry.second);
            auto task = repository->createShelf(name, options);
            shelfId = co_await std::move(task);
        } else {
            const QString id = _shelf->id;
            auto update = repository->updateShelf(id, name, description, room, _color, columns);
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
            self->setError(self->_saveError, text);
        }
        co_return std::nullopt;
    }
    if (self)
        self->setSaving(false);
    co_return shelfId;
}

} // namespace quorvale
