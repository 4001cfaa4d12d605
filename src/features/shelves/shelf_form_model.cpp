/*
 * Keeps the fields as typed and parses numbers only on request, so unfinished input stays visible.
 * Edits can withdraw an error, but a new one appears only in validate(). Signals are sent only for
 * real changes, except by show(), which sends fieldsChanged and errorsChanged regardless.
 */
#include "features/shelves/shelf_form_model.h"

#include "features/shelves/shelf_compartments_model.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"

namespace quorvale {

namespace {

// validate() repeats this limit in its "1–50" text, so change both together.
constexpr int maxColumns = 50;

// Spaces around the number are allowed; empty text, "4a" and values beyond int give none.
std::optional<int> integerOf(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

ShelfFormModel::ShelfFormModel(QObject *parent) : QObject(parent) {}

std::optional<int> ShelfFormModel::countValue() const
{
    return integerOf(_fields.count);
}

std::optional<int> ShelfFormModel::columnsValue() const
{
    const std::optional<int> value = integerOf(_fields.columns);
    return value && *value >= 1 ? value : std::nullopt;
}

void ShelfFormModel::setName(const QString &text)
{
    if (_fields.name == text)
        return;
    _fields.name = text;
    // Typing only spaces keeps the error, since the name is still blank.
    if (!_nameError.isEmpty() && !text.trimmed().isEmpty())
        setError(_nameError, {});
    emit fieldsChanged();
}

void ShelfFormModel::setRoom(const QString &text)
{
    if (_fields.room == text)
        return;
    _fields.room = text;
    emit fieldsChanged();
}

void ShelfFormModel::setDescription(const QString &text)
{
    if (_fields.description == text)
        return;
    _fields.description = text;
    emit fieldsChanged();
}

void ShelfFormModel::setCount(const QString &text)
{
    if (_fields.count == text)
        return;
    _fields.count = text;
    setError(_countError, {});
    // Sent before fieldsChanged, so a new shelf's rows are resized before bindings read the fields
    // again.
    emit countEdited();
    emit fieldsChanged();
}

void ShelfFormModel::setColumns(const QString &text)
{
    if (_fields.columns == text)
        return;
    _fields.columns = text;
    setError(_columnsError, {});
    emit fieldsChanged();
}

void ShelfFormModel::show(const Fields &fields)
{
    _fields = fields;
    _nameError.clear();
    _countError.clear();
    _columnsError.clear();
    emit fieldsChanged();
    emit errorsChanged();
}

void ShelfFormModel::setError(QString &field, const QString &text)
{
    if (field == text)
        return;
    field = text;
    emit errorsChanged();
}

bool ShelfFormModel::validate(bool withCount)
{
    // All three checks run before the result is formed, so the errors of all invalid fields show
    // at once.
    setError(_nameError, _fields.name.trimmed().isEmpty() ? currentL10n().shelfNameRequired() : QString());
    const std::optional<int> count = countValue();
    const bool countValid = !withCount || (count && *count >= 0 && *count <= ShelfCompartmentsModel::maxCompartments);
    setError(_countError, countValid ? QString() : QStringLiteral("0–200"));
    const std::optional<int> columns = integerOf(_fields.columns);
    // Blank means no choice and passes, while "abc" is refused here even though columnsValue()
    // reads both as none.
    const bool columnsValid = _fields.columns.trimmed().isEmpty() || (columns && *columns >= 1 && *columns <= maxColumns);
    setError(_columnsError, columnsValid ? QString() : QStringLiteral("1–50"));
    return _nameError.isEmpty() && _countError.isEmpty() && _columnsError.isEmpty();
}

} // namespace quorvale
