#pragma once

#include "data/db/tables.h"
#include "domain/copy_draft.h"
#include "l10n/l10n_lookup.h"

#include <QDate>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// The draft a stored copy is edited from: unreadable grades become none, the purchase date a local
// time, and the date added stays empty (the copy keeps its own).
CopyDraft draftFromRow(const CopyRow &row);

// A draft as QML carries it, and back: absent fields are missing keys; dates are milliseconds.
QVariantMap copyDraftToMap(const CopyDraft &draft);
CopyDraft copyDraftFromMap(const QVariantMap &map);

// The currencies offered for a purchase, with a stored one outside the list kept at the end.
QStringList copyCurrencies(const QString &current);
// "–" and then each grade as its code and name.
QStringList conditionChoices(const AppLocalizations &l10n = currentL10n());

// The fields of one copy being edited. Every change builds a whole new draft from the fields and
// announces it; nothing is announced before the first change, so an untouched form gives back the
// draft it was opened with. QML: CopyFieldsModel { initial: draftMap; onDraftChanged: ... }
class CopyFieldsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap initial READ initial WRITE setInitial NOTIFY fieldsChanged)
    Q_PROPERTY(QVariantMap draft READ draft NOTIFY draftChanged)
    Q_PROPERTY(QStringList conditions READ conditions NOTIFY fieldsChanged)
    Q_PROPERTY(QStringList currencies READ currencies NOTIFY fieldsChanged)
    Q_PROPERTY(int mediaIndex READ mediaIndex NOTIFY fieldsChanged)
    Q_PROPERTY(int sleeveIndex READ sleeveIndex NOTIFY fieldsChanged)
    Q_PROPERTY(QString currency READ currency NOTIFY fieldsChanged)
    Q_PROPERTY(int currencyIndex READ currencyIndex NOTIFY fieldsChanged)
    Q_PROPERTY(QString priceText READ priceText NOTIFY fieldsChanged)
    Q_PROPERTY(QString seller READ seller NOTIFY fieldsChanged)
    Q_PROPERTY(QString notes READ notes NOTIFY fieldsChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY fieldsChanged)
    Q_PROPERTY(QDateTime pickerDate READ pickerDate NOTIFY fieldsChanged)
    Q_PROPERTY(int rating READ rating NOTIFY fieldsChanged)
    Q_PROPERTY(QVariant compartmentId READ compartmentId NOTIFY fieldsChanged)
    Q_PROPERTY(QVariant position READ position NOTIFY fieldsChanged)

public:
    explicit CopyFieldsModel(QObject *parent = nullptr);

    QVariantMap initial() const { return copyDraftToMap(_initial); }
    // Taken once: a later draft of the owner does not reset what the user typed.
    void setInitial(const QVariantMap &draft);
    QVariantMap draft() const { return copyDraftToMap(_draft); }
    const CopyDraft &currentDraft() const { return _draft; }

    QStringList conditions() const { return conditionChoices(); }
    QStringList currencies() const { return copyCurrencies(_currency); }
    int mediaIndex() const { return indexOf(_media); }
    int sleeveIndex() const { return indexOf(_sleeve); }
    QString currency() const { return _currency; }
    int currencyIndex() const { return int(currencies().indexOf(_currency)); }
    QString priceText() const { return _priceText; }
    QString seller() const { return _seller; }
    QString notes() const { return _notes; }
    QString dateText() const;
    QDateTime pickerDate() const;
    int rating() const { return _rating.value_or(0); }
    QVariant compartmentId() const { return _compartmentId ? QVariant(*_compartmentId) : QVariant(); }
    QVariant position() const { return _position ? QVariant(*_position) : QVariant(); }

    // 0 is "–", 1.. the grades in declaration order.
    Q_INVOKABLE void setMediaIndex(int index);
    Q_INVOKABLE void setSleeveIndex(int index);
    Q_INVOKABLE void setCurrency(const QString &code);
    Q_INVOKABLE void setPriceText(const QString &text);
    Q_INVOKABLE void setSeller(const QString &text);
    Q_INVOKABLE void setNotes(const QString &text);
    Q_INVOKABLE void setPurchaseDate(const QDate &date);
    // Tapping the star of the current rating clears it.
    Q_INVOKABLE void tapStar(int star);
    Q_INVOKABLE void setLocation(const QVariant &compartmentId, const QVariant &position);

signals:
    void fieldsChanged();
    void draftChanged();

private:
    static int indexOf(const std::optional<Condition> &condition);
    void emitDraft();

    bool _initialised = false;
    CopyDraft _initial;
    CopyDraft _draft;
    std::optional<Condition> _media;
    std::optional<Condition> _sleeve;
    std::optional<QDateTime> _purchaseDate;
    std::optional<int> _rating;
    std::optional<QString> _compartmentId;
    std::optional<int> _position;
    QString _currency = QStringLiteral("EUR");
    QString _priceText;
    QString _seller;
    QString _notes;
};

} // namespace quorvale
