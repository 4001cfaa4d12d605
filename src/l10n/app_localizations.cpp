/*
 * Builds message texts from the catalogue of one locale. A message is a run of parts, a part has
 * plural forms, and a form is a run of pieces, each either literal text or the index of an
 * argument. render walks these in order and lets chooseForm pick the form by the count of the
 * part's plural argument.
 */
#include "l10n/app_localizations.h"

#include "l10n/message_table.h"
#include "l10n/plural_rules.h"

#include <stdexcept>

namespace quorvale {

using namespace l10n_detail;

namespace {

// An explicit zero or one form wins over the locale's rule, and a negative size marks a form the
// part lacks. Where the rule puts 0 under One, a part without a zero form uses its one form for 0.
int chooseForm(const Part &part, const QString &localeName, qint64 count)
{
    const bool hasZero = part.forms[ZeroForm].size >= 0;
    const bool hasOne = part.forms[OneForm].size >= 0;
    if (count == 0 && hasZero)
        return ZeroForm;
    if (count == 1 && hasOne)
        return OneForm;
    if (pluralCategory(localeName, count) == PluralCategory::One && hasOne)
        return OneForm;
    return OtherForm;
}

}  // namespace

AppLocalizations::Arg AppLocalizations::Arg::fromValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return fromNumber(value.toLongLong());
    // Printed as unsigned, because a value above the signed 64-bit range would turn negative.
    case QMetaType::ULongLong:
        return {QString::number(value.toULongLong()), 0};
    case QMetaType::Double:
    case QMetaType::Float: {
        // Whole numbers arriving as floating point (from QML) still print as plain digits.
        const double d = value.toDouble();
        if (d == static_cast<double>(static_cast<qint64>(d)))
            return fromNumber(static_cast<qint64>(d));
        // 17 significant digits are enough to read the same double back; 2.5 still prints as
        // "2.5".
        return {QString::number(d, 'g', 17), 0};
    }
    default:
        return {value.toString(), 0};
    }
}

AppLocalizations::AppLocalizations(const QString &localeName)
    : m_localeName(localeName), m_catalog(catalogFor(localeName))
{
    // render uses the catalogue without testing it, so no object may exist without one.
    if (!m_catalog)
        throw std::invalid_argument("no message catalogue for locale " + localeName.toStdString());
}

QString AppLocalizations::render(int id, std::initializer_list<Arg> args) const
{
    return render(id, QList<Arg>(args));
}

QString AppLocalizations::render(int id, const QList<Arg> &args) const
{
    const MessageSpan &message = m_catalog->messages[id];
    QString out;
    for (int p = message.start; p < message.start + message.size; ++p) {
        const Part &part = m_catalog->parts[p];
        // A negative pluralArg marks a part that does not depend on a count; its text is in
        // OtherForm.
        const FormSpan &form = part.pluralArg < 0
            ? part.forms[OtherForm]
            : part.forms[chooseForm(part, m_localeName, args.value(part.pluralArg).number)];
        for (int i = form.start; i < form.start + form.size; ++i) {
            const Piece &piece = m_catalog->pieces[i];
            if (piece.arg < 0)
                out += QString::fromUtf16(piece.text);
            else
                out += args.value(piece.arg).text;
        }
    }
    return out;
}

}  // namespace quorvale
