#pragma once

#include <QString>
#include <QVariant>
#include <initializer_list>

namespace quorvale {

namespace l10n_detail {
struct Catalog;
}

// The message interface: one accessor per message key, named as the key. Plain messages take no
// arguments; the others take theirs in the listed kinds (text: QString, number and count: qint64,
// value: QVariant). Texts come from the catalogue data files, compiled in at build time.
class AppLocalizations
{
public:
    // One argument as the catalogue inserts it: already in its text form, plus the whole number
    // that selects a plural form when the argument is a count.
    struct Arg
    {
        QString text;
        qint64 number = 0;

        static Arg fromText(const QString &value) { return {value, 0}; }
        static Arg fromNumber(qint64 value) { return {QString::number(value), value}; }
        static Arg fromValue(const QVariant &value);
    };

    virtual ~AppLocalizations() = default;
    AppLocalizations(const AppLocalizations &) = default;
    AppLocalizations &operator=(const AppLocalizations &) = delete;

    // "en", "de", "fr", "es" or "ja".
    const QString &localeName() const { return m_localeName; }

    // Renders message number `id` (position in the key list) with its arguments in order.
    QString render(int id, std::initializer_list<Arg> args) const;
    QString render(int id, const QList<Arg> &args) const;

#include "l10n/generated/app_localizations_accessors.inc"

protected:
    explicit AppLocalizations(const QString &localeName);

private:
    QString m_localeName;
    const l10n_detail::Catalog *m_catalog;
};

}  // namespace quorvale
