#pragma once

#include <QString>
#include <QStringList>

namespace quorvale {

class AppLocalizations;

// What an import did: lines or items added, left out, and one message per failure in order.
struct ImportReport {
    int imported = 0;
    int skipped = 0;
    QStringList errors;

    // "3 imported, 1 skipped, 2 errors" in the catalogue's language.
    QString text(const AppLocalizations &l10n) const;
    QString text() const;

    bool operator==(const ImportReport &) const = default;
};

} // namespace quorvale
