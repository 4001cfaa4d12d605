/*
 * Holds the form for one copy and converts its draft between a database row, a CopyDraft and the
 * map QML reads. setInitial fills the fields from a map once; after that each accepted edit
 * changes its field and calls emitDraft, which rebuilds the draft from the fields, stores it and
 * signals. The fields keep what was typed, such as the price text and untrimmed notes, and parsing
 * and trimming wait for that rebuild. An absent value is nullopt in the draft and a missing key in
 * the map.
 */
#include "features/album/copy_fields_model.h"

#include "domain/enumeration_labels.h"
#include "l10n/formats.h"

#include <QDateTime>
#include <QTime>

namespace quorvale {
namespace {

const QStringList offeredCurrencies{
    QStringLiteral("EUR"), QStringLiteral("USD"), QStringLiteral("GBP"), QStringLiteral("CHF"), QStringLiteral("JPY"),
    QStringLiteral("CAD"), QStringLiteral("AUD"), QStringLiteral("NZD"), QStringLiteral("SEK"), QStringLiteral("NOK"),
    QStringLiteral("DKK"), QStringLiteral("PLN"), QStringLiteral("CZK"), QStringLiteral("HUF"), QStringLiteral("MXN"),
    QStringLiteral("BRL"), QStringLiteral("KRW")};

std::optional<QString> trimmedOrNone(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

template<typename T>
void put(QVariantMap &map, const char *key, const std::optional<T> &value)
{
    if (value)
        map.insert(QString::fromLatin1(key), QVariant::fromValue(*value));
}

// A missing key and a null both give none, while a key holding an empty string gives that empty
// string.
std::optional<QString> textAt(const QVariantMap &map, const char *key)
{
    const QVariant value = map.value(QString::fromLatin1(key));
    return value.isValid() && !value.isNull() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// Reads through double, so both numbers and numeric text are accepted. Whole types cut off a
// fraction, so 3.7 becomes 3, and text that isn't a number gives none.
template<typename T>
std::optional<T> numberAt(const QVariantMap &map, const char *key)
{
    const QVariant value = map.value(QString::fromLatin1(key));
    bool ok = false;
    const double number = value.toDouble(&ok);
    return value.isValid() && !value.isNull() && ok ? std::optional<T>(T(number)) : std::nullopt;
}

std::optional<QDateTime> timeAt(const QVariantMap &map, const char *key)
{
    // Present-day millisecond times, around 1.7e12, are far below 2^53, so passing through a
    // double in numberAt loses nothing.
    const std::optional<qint64> ms = numberAt<qint64>(map, key);
    return ms ? std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(*ms)) : std::nullopt;
}

} // namespace

CopyDraft draftFromRow(const CopyRow &row)
{
    CopyDraft draft;
    // Grades are stored as text and parsed here; seller and notes are copied as they stand,
    // without trimming.
    draft.mediaCondition = row.mediaCondition ? tryParseCondition(*row.mediaCondition) : std::nullopt;
    draft.sleeveCondition = row.sleeveCondition ? tryParseCondition(*row.sleeveCondition) : std::nullopt;
    if (row.purchaseDate)
        draft.purchaseDate = QDateTime::fromMSecsSinceEpoch(*row.purchaseDate);
    draft.purchasePrice = row.purchasePrice;
    draft.currency = row.currency;
    draft.seller = row.seller;
    if (row.rating)
        draft.rating = int(*row.rating);
    draft.notes = row.notes;
    draft.compartmentId = row.compartmentId;
    if (row.position)
        draft.position = int(*row.position);
    return draft;
}

QVariantMap copyDraftToMap(const CopyDraft &draft)
{
    QVariantMap map;
    // Grades travel by enum name, which copyDraftFromMap hands to tryParseCondition, so the two
    // sides must keep agreeing on that name.
    if (draft.mediaCondition)
        map.insert(QStringLiteral("mediaCondition"), enumName(*draft.mediaCondition));
    if (draft.sleeveCondition)
        map.insert(QStringLiteral("sleeveCondition"), enumName(*draft.sleeveCondition));
    if (draft.purchaseDate)
        map.insert(QStringLiteral("purchaseDate"), draft.purchaseDate->toMSecsSinceEpoch());
    put(map, "purchasePrice", draft.purchasePrice);
    put(map, "currency", draft.currency);
    put(map, "seller", draft.seller);
    put(map, "rating", draft.rating);
    put(map, "notes", draft.notes);
    put(map, "compartmentId", draft.compartmentId);
    put(map, "position", draft.position);
    if (draft.dateAdded)
        map.insert(QStringLiteral("dateAdded"), draft.dateAdded->toMSecsSinceEpoch());
    return map;
}

CopyDraft copyDraftFromMap(const QVariantMap &map)
{
    CopyDraft draft;
    const auto grade = [&](const char *key) {
        const std::optional<QString> text = textAt(map, key);
        return text ? tryParseCondition(*text) : std::nullopt;
    };
    draft.mediaCondition = grade("mediaCondition");
    draft.sleeveCondition = grade("sleeveCondition");
    draft.purchaseDate = timeAt(map, "purchaseDate");
    draft.purchasePrice = numberAt<double>(map, "purchasePrice");
    draft.currency = textAt(map, "currency");
    draft.seller = textAt(map, "seller");
    draft.rating = numberAt<int>(map, "rating");
    draft.notes = textAt(map, "notes");
    draft.compartmentId = textAt(map, "compartmentId");
    draft.position = numberAt<int>(map, "position");
    draft.dateAdded = timeAt(map, "dateAdded");
    return draft;
}

QStringList copyCurrencies(const QString &current)
{
    QStringList codes = offeredCurrencies;
    // A code outside the list, say ISK, lands after the 17 offered ones at index 17. currencyIndex
    // looks the code up in this list, so without the append it would give -1.
    if (!current.isEmpty() && !codes.contains(current))
        codes.append(current);
    return codes;
}

QStringList conditionChoices(const AppLocalizations &l10n)
{
    QStringList choices{QStringLiteral("–")};
    // The enum order fixes each grade's place in the picker: the first grade sits at index 1, as
    // indexOf and the index setters expect.
    for (Condition condition : enumValues<Condition>())
        choices.append(conditionCode(condition) + QStringLiteral(" · ") + labelIn(condition, l10n));
    return choices;
}

CopyFieldsModel::CopyFieldsModel(QObject *parent) : QObject(parent) {}

void CopyFieldsModel::setInitial(const QVariantMap &map)
{
    if (_initialised)
        return;
    // Set for the first map whatever it holds, so even an empty one uses up the single chance to
    // fill the form.
    _initialised = true;
    _initial = copyDraftFromMap(map);
    // The draft starts as the initial one, not as a rebuild: an absent currency stays absent here
    // although the field below shows EUR. The first edit then writes EUR into the draft.
    _draft = _initial;
    _media = _initial.mediaCondition;
    _sleeve = _initial.sleeveCondition;
    _purchaseDate = _initial.purchaseDate;
    _rating = _initial.rating;
    _compartmentId = _initial.compartmentId;
    _position = _initial.position;
    _currency = _initial.currency.value_or(QStringLiteral("EUR"));
    _priceText = priceInputText(_initial.purchasePrice);
    _seller = _initial.seller.value_or(QString());
    _notes = _initial.notes.value_or(QString());
    emit fieldsChanged();
    emit draftChanged();
}

QString CopyFieldsModel::dateText() const
{
    if (!_purchaseDate)
        return currentL10n().copyPurchaseDate();
    return formatDate(_purchaseDate->toMSecsSinceEpoch());
}

QDateTime CopyFieldsModel::pickerDate() const
{
    // The current time is only a starting point for the picker; the draft stays without a date
    // until setPurchaseDate is called.
    return _purchaseDate ? *_purchaseDate : QDateTime::currentDateTime();
}

int CopyFieldsModel::indexOf(const std::optional<Condition> &condition)
{
    // Shifted by one because 0 stands for no grade; the index setters take that one off again.
    return condition ? int(enumIndex(*condition)) + 1 : 0;
}

void CopyFieldsModel::setMediaIndex(int index)
{
    const QList<Condition> grades = enumValues<Condition>();
    // Index 1 picks grades.at(0). Zero, a negative index or one past the last grade clears the
    // grade.
    _media = index > 0 && index <= grades.size() ? std::optional<Condition>(grades.at(index - 1)) : std::nullopt;
    emitDraft();
}

void CopyFieldsModel::setSleeveIndex(int index)
{
    const QList<Condition> grades = enumValues<Condition>();
    _sleeve = index > 0 && index <= grades.size() ? std::optional<Condition>(grades.at(index - 1)) : std::nullopt;
    emitDraft();
}

void CopyFieldsModel::setCurrency(const QString &code)
{
    _currency = code.isEmpty() ? QStringLiteral("EUR") : code;
    emitDraft();
}

void CopyFieldsModel::setPriceText(const QString &text)
{
    // Kept as typed, since writing back a parsed number could alter text the user is still
    // entering.
    _priceText = text;
    emitDraft();
}

void CopyFieldsModel::setSeller(const QString &text)
{
    _seller = text;
    emitDraft();
}

void CopyFieldsModel::setNotes(const QString &text)
{
    _notes = text;
    emitDraft();
}

void CopyFieldsModel::setPurchaseDate(const QDate &date)
{
    // An invalid date is ignored without a signal, so the earlier date stays.
    if (!date.isValid())
        return;
    _purchaseDate = QDateTime(date, QTime(0, 0));
    emitDraft();
}

void CopyFieldsModel::tapStar(int star)
{
    // With 3 set, tapping 3 leaves no rating and tapping 4 gives 4.
    _rating = _rating == star ? std::nullopt : std::optional<int>(star);
    emitDraft();
}

void CopyFieldsModel::setLocation(const QVariant &compartmentId, const QVariant &position)
{
    // An empty id counts as no compartment. The position is read on its own, so each call replaces
    // both values and an unreadable position clears the old one.
    const bool hasCompartment = compartmentId.isValid() && !compartmentId.isNull() && !compartmentId.toString().isEmpty();
    _compartmentId = hasCompartment ? std::optional<QString>(compartmentId.toString()) : std::nullopt;
    bool ok = false;
    const int number = position.toInt(&ok);
    _position = position.isValid() && !position.isNull() && ok ? std::optional<int>(number) : std::nullopt;
    emitDraft();
}

void CopyFieldsModel::emitDraft()
{
    // Starts from an empty draft, so a field that was cleared can't leave its old value behind.
    CopyDraft draft;
    draft.mediaCondition = _media;
    draft.sleeveCondition = _sleeve;
    draft.purchaseDate = _purchaseDate;
    draft.purchasePrice = parsePriceInput(_priceText);
    draft.currency = _currency;
    draft.seller = trimmedOrNone(_seller);
    draft.rating = _rating;
    draft.notes = trimmedOrNone(_notes);
    draft.compartmentId = _compartmentId;
    draft.position = _position;
    // No setter edits the date added, so it is carried over from the initial draft; without this
    // line the first change would lose it.
    draft.dateAdded = _initial.dateAdded;
    // Stored before the signals, because a handler that reads the draft must see the new values.
    _draft = draft;
    emit fieldsChanged();
    emit draftChanged();
}

} // namespace quorvale
